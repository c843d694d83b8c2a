#!/bin/sh
# The window's words look the same with and without Chinese fonts on the
# machine: its labels and buttons, the key list, the context menu and the
# save dialog, drawn once with a fontconfig that offers only DejaVu (which has
# no Chinese glyph at all) and once with the machine's own fonts, the Kai
# faces among them, have equal pixels.
# usage: faces_everywhere.sh HANDDRAW_APP_TESTS DEJAVU_ONLY_FONTCONFIG
set -u
tests=$1 dejavu_only=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
fail() { echo "FAIL: $1"; echo "0 passed, 1 failed"; exit 1; }

if FONTCONFIG_FILE=$dejavu_only fc-list :lang=zh family | grep -q .; then
  fail "the DejaVu-only fontconfig offers a Chinese face"
fi
fc-list :lang=zh family | grep -q . || fail "this machine has no Chinese face to compare with"
for run in dejavu-only machine; do
  config=""
  [ "$run" = dejavu-only ] && config=$dejavu_only
  mkdir "$work/$run"
  env ${config:+FONTCONFIG_FILE=$config} QT_QPA_PLATFORM=offscreen \
    HANDDRAW_FACES_DIR="$work/$run" \
    "$tests" --gtest_filter=WindowFaces.* >"$work/$run.log" 2>&1 ||
    { cat "$work/$run.log"; fail "the window test failed with the $run fonts"; }
done
passes=0
for shown in captions keys menu save; do
  differ=$(compare -metric AE "$work/dejavu-only/$shown.png" "$work/machine/$shown.png" null: 2>&1)
  [ "$differ" = 0 ] || fail "$differ pixels of the $shown differ"
  passes=$((passes + 1))
done
echo "$passes passed, 0 failed"

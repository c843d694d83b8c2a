#!/bin/sh
# The window's labels and buttons look the same with and without Chinese
# fonts on the machine: drawn once with a fontconfig that offers only DejaVu
# (which has no Chinese glyph at all) and once with the machine's own fonts,
# the Kai faces among them, their pixels are equal.
# usage: faces_everywhere.sh HANDDRAW_APP_TESTS DEJAVU_ONLY_FONTCONFIG
set -u
tests=$1 dejavu_only=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1"; echo "0 passed, 1 failed"; exit 1; }

if FONTCONFIG_FILE=$dejavu_only fc-list :lang=zh family | grep -q .; then
  fail "the DejaVu-only fontconfig offers a Chinese face"
fi
fc-list :lang=zh family | grep -q . || fail "this machine has no Chinese face to compare with"
for run in dejavu-only machine; do
  config=""
  [ "$run" = dejavu-only ] && config=$dejavu_only
  env ${config:+FONTCONFIG_FILE=$config} QT_QPA_PLATFORM=offscreen \
    HANDDRAW_CAPTIONS_PNG="$work/$run.png" \
    "$tests" --gtest_filter=WindowFaces.* >"$work/$run.log" 2>&1 ||
    { cat "$work/$run.log"; fail "the window test failed with the $run fonts"; }
done
differ=$(compare -metric AE "$work/dejavu-only.png" "$work/machine.png" null: 2>&1)
[ "$differ" = 0 ] || fail "$differ pixels of the captions differ"
echo "1 passed, 0 failed"

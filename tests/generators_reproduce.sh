#!/bin/sh
# The asset generators are deterministic and the committed assets are their
# output: each generator runs twice, and all three copies must be the same.
# The photograph is compared by its decoded pixels, which a new version of
# the JPEG library's encoder may reach by other bytes.
# usage: generators_reproduce.sh MAKE_PHOTO MAKE_ICON ASSETS_DIR
set -eu
make_photo=$1
make_icon=$2
assets=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
mkdir "$work/a" "$work/b"
for run in a b; do
  "$make_photo" "$work/$run/photo.jpg" >/dev/null
  "$make_icon" "$work/$run"
done
pixels() { convert "$1" -depth 8 rgb:- | od -An -tx1 -v; }
pixels "$work/a/photo.jpg" >"$work/a.rgb"
pixels "$work/b/photo.jpg" >"$work/b.rgb"
pixels "$assets/photo.jpg" >"$work/committed.rgb"
[ -s "$work/a.rgb" ] || { echo "the photograph did not decode" >&2; exit 1; }
cmp "$work/a.rgb" "$work/b.rgb"
cmp "$work/a.rgb" "$work/committed.rgb"
for f in handdraw.ico handdraw.svg handdraw-16.png handdraw-32.png handdraw-256.png; do
  cmp "$work/a/$f" "$work/b/$f"
done
cmp "$work/a/handdraw.ico" "$assets/handdraw.ico"
cmp "$work/a/handdraw.svg" "$assets/icons/handdraw.svg"
echo "1 passed, 0 failed"

#!/bin/sh
# The asset generators are deterministic and the committed assets are their
# output: each generator runs twice, and all three copies must be the same.
# usage: generators_reproduce.sh MAKE_PHOTO MAKE_ICON ASSETS_DIR
set -eu
make_photo=$1
make_icon=$2
assets=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/a" "$work/b"
for run in a b; do
  "$make_photo" "$work/$run/photo.jpg" >/dev/null
  "$make_icon" "$work/$run"
done
cmp "$work/a/photo.jpg" "$work/b/photo.jpg"
cmp "$work/a/photo.jpg" "$assets/photo.jpg"
for f in handdraw.ico handdraw.svg handdraw-16.png handdraw-32.png handdraw-256.png; do
  cmp "$work/a/$f" "$work/b/$f"
done
cmp "$work/a/handdraw.ico" "$assets/handdraw.ico"
cmp "$work/a/handdraw.svg" "$assets/icons/handdraw.svg"
echo "1 passed, 0 failed"

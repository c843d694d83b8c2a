#!/bin/sh
# Without a display the program says so in one line and exits with status 1.
# usage: no_display.sh HANDDRAW_EXECUTABLE
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
status=0
env -u DISPLAY -u WAYLAND_DISPLAY LANGUAGE=en QT_QPA_PLATFORM=xcb "$1" 2>"$out" >/dev/null || status=$?
lines=$(wc -l < "$out")
cat "$out"
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, expected 1"; exit 1; }
[ "$lines" -eq 1 ] || { echo "FAIL: $lines lines on standard error, expected 1"; exit 1; }
grep -q "^handdraw: cannot open the window" "$out" || { echo "FAIL: unclear message"; exit 1; }
echo "1 passed, 0 failed"

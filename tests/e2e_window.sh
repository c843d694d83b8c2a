#!/bin/sh
# Starts the real program on the X display, clicks 外射阳光 with the pointer,
# checks the drawn sun on a screenshot, covers and uncovers the window, then
# clicks 退出 and expects exit status 0.
# usage: e2e_window.sh HANDDRAW_EXECUTABLE
set -u
exe=$1
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  echo "no X display: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
expect_pixel() {
  got=$(pixel "$1" "$2")
  [ "$got" = "$3" ] || fail "pixel ($1,$2) is $got, expected $3 ($4)"
}

QT_QPA_PLATFORM=xcb "$exe" &
pid=$!
win=$(timeout 10 xdotool search --sync --onlyvisible --name "模拟手工画图 Torvane 2006.11." | head -1)
[ -n "$win" ] || fail "the window did not appear"
xdotool windowsize "$win" 820 560
sleep 0.5

# The enlarged window shows the labels: Label1's yellow text on dark green.
import -window "$win" "$work/shot.png" || fail "no screenshot"
colours=$(convert "$work/shot.png" -crop 225x33+72+448 +repage -format %k info:)
[ "$colours" -gt 2 ] || fail "Label1 is not drawn ($colours colours)"

# 外射阳光 is at (464, 496), 65 x 25 pixels. The figure takes 381325 / 150000 s.
xdotool mousemove --window "$win" 496 508 click 1
sleep 2.5
# The last ray pass turns the right ray white; wait for it (a loaded machine
# may draw slower than the pace), then check the rest.
tries=0
until import -window "$win" "$work/shot.png" && [ "$(pixel 586 66)" = "FFFFFF" ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 60 ] || fail "the rays never turned white"
  sleep 0.25
done
sleep 0.3
import -window "$win" "$work/shot.png" || fail "no screenshot"
expect_pixel 533 66 FF0000 "sun core"
expect_pixel 533 49 FFFF00 "ring"
expect_pixel 586 66 FFFFFF "right ray"
colours=$(convert "$work/shot.png" -crop 225x33+72+448 +repage -format %k info:)
[ "$colours" -gt 2 ] || fail "Label1 was covered while the sun was drawn"

# Drawings are not kept: hidden and shown again, the window shows the
# photograph without them.
xdotool windowunmap --sync "$win"
xdotool windowmap --sync "$win"
sleep 0.5
import -window "$win" "$work/shot.png" || fail "no screenshot"
[ "$(pixel 533 66)" != "FF0000" ] || fail "the drawing survived the window being shown again"
colours=$(convert "$work/shot.png" -crop 225x33+72+448 +repage -format %k info:)
[ "$colours" -gt 2 ] || fail "Label1 is gone after the window was shown again"

# 退出 at (704, 496).
xdotool mousemove --window "$win" 736 508 click 1
status=0
timeout 30 sh -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done" || fail "did not end"
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "1 passed, 0 failed"

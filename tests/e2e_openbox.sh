#!/bin/sh
# Under a window manager without a compositor (openbox, on an X server of its
# own): the program's own context menu, key list and save dialog harm no
# drawing, and a save after them holds it all;
# shrinking keeps the drawings that stay in view; minimise and restore
# loses them (the X server discarded the pixels); the close box during a
# figure ends the program once the figure is finished, and at once at a pace
# below the described one; a window destroyed
# from outside ends the program at once. Every exit status is 0.
# usage: e2e_openbox.sh HANDDRAW LAYOUT
set -u
HANDDRAW=$1 LAYOUT=$2
for tool in Xvfb openbox wmctrl xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid="" wm=""
trap 'kill $app $wm $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
# shellcheck source=tests/helpers/xvfb.sh
. "$(dirname "$0")/helpers/xvfb.sh"
# shellcheck source=tests/window_driver.sh
. "$(dirname "$0")/window_driver.sh"
start_xvfb 1280x1024x24 || fail "no X server"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
timeout 10 sh -c 'until wmctrl -m >/dev/null 2>&1; do sleep 0.1; done' ||
  { cat "$work/openbox.log"; fail "openbox did not start"; }

start_app QT_QPA_PLATFORM=xcb
size_window 820 560
click CmdWsyg
wait_for_pixel 586 66 FFFFFF 30 "the right ray"

# The program's own menu, key list and save dialog, opened over the sun and
# closed, leave every pixel of the photograph and the drawings as it was,
# and the picture saved after them holds every one.
shot
convert "$work/shot.png" -crop 800x422+0+0 "$work/before.png"
unharmed() {
  shot
  convert "$work/shot.png" -crop 800x422+0+0 "$work/after.png"
  lost=$(compare -metric AE "$work/before.png" "$work/after.png" /dev/null 2>&1)
  [ "$lost" = 0 ] || fail "$1 harmed the picture: $lost pixels"
}
xdotool mousemove --window "$win" 500 40 click 3
sleep 0.5
xdotool key Escape
sleep 0.5
unharmed "the context menu"
# Waits until a window of the program's own has opened over it.
dialog_opens() {
  tries=0
  until [ "$(wmctrl -l | wc -l)" -gt "$windows" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 50 ] || fail "no $1"
    sleep 0.1
  done
  sleep 0.3
}
windows=$(wmctrl -l | wc -l)
xdotool key F1
dialog_opens "key list"
xdotool key Return
sleep 0.5
unharmed "the key list"
xdotool key ctrl+s
dialog_opens "save dialog"
xdotool key Escape
sleep 0.5
unharmed "the save dialog"
# Saved now, the picture holds every pixel the window shows.
xdotool key ctrl+s
dialog_opens "save dialog"
xdotool key ctrl+a
xdotool type --delay 20 "$work/saved.png"
xdotool key Return
tries=0
until [ -s "$work/saved.png" ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 50 ] || fail "the picture was not saved"
  sleep 0.1
done
sleep 0.3
convert "$work/saved.png" -crop 800x422+0+0 "$work/saved-photo.png"
lost=$(compare -metric AE "$work/before.png" "$work/saved-photo.png" /dev/null 2>&1)
[ "$lost" = 0 ] || fail "the saved picture lost $lost pixels"

# Shrunk, the sun stays in view and keeps its drawing.
size_window 600 400
shot
[ "$(pixel 533 66)" = FF0000 ] || fail "shrinking erased the sun"

# Minimised and restored: without a compositor the pixels were discarded.
xdotool windowminimize --sync "$win"
sleep 0.3
wmctrl -i -a "$win"
sleep 0.8
shot
[ "$(pixel 533 66)" != FF0000 ] || fail "the sun survived being minimised"
[ "$(pixel 100 100)" != "" ] || fail "no picture after restoring"

# The close box while the scanning sunlight draws (7.9 s at the pen's pace):
# the program goes on until the figure is finished, then ends.
size_window 820 560
click CmdSmyg
sleep 1
wmctrl -i -c "$win"
sleep 2
kill -0 "$app" 2>/dev/null || fail "closing did not wait for the figure"
shot
[ "$(pixel 490 66)" != FFFFFF ] || fail "the scanning sunlight finished too early"
wait_exit 30
[ "$status" -eq 0 ] || fail "exit status $status after the close box"

# At a pace far below the described one (the sketch would take 79 hours at
# one operation a second), the close box finishes the figure at once and
# ends; so does 退出.
for close in box button; do
  start_app QT_QPA_PLATFORM=xcb -- "$HANDDRAW" --pace 1
  size_window 820 560
  click CmdMysght
  sleep 0.3
  if [ "$close" = box ]; then wmctrl -i -c "$win"; else click CmdExit; fi
  wait_exit 2
  [ "$status" -eq 0 ] || fail "exit status $status after the close $close at pace 1"
done

# Destroyed by another client: the program ends within a second.
start_app QT_QPA_PLATFORM=xcb
xdotool windowclose "$win"
wait_exit 1
[ "$status" -eq 0 ] || fail "exit status $status after the window was destroyed"
echo "1 passed, 0 failed"

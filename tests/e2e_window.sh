#!/bin/sh
# On a bare X server: reads back the window's class and icons, clicks 外射阳光
# with the pointer, checks the drawn sun on a screenshot, copies the picture
# with Ctrl+C and reads it back from the X clipboard with xclip (the window's
# own pixels, but for the buttons), hides and shows the window again (the X
# server discards its pixels, and the drawings with them), then clicks 退出
# and expects status 0.
# usage: e2e_window.sh HANDDRAW LAYOUT
set -u
HANDDRAW=$1 LAYOUT=$2
# shellcheck source=tests/window_driver.sh
. "$(dirname "$0")/window_driver.sh"
require_display
work=$(mktemp -d)
trap 'kill $app 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
label1_drawn() {
  colours=$(convert "$work/shot.png" -crop 225x33+72+448 +repage -format %k info:)
  [ "$colours" -gt 2 ] || fail "Label1 is not drawn $1"
}

start_app QT_QPA_PLATFORM=xcb
# The class docks match the desktop entry's StartupWMClass by, and a window
# icon in every installed size.
xprop -id "$win" WM_CLASS | grep -q '= "handdraw", "handdraw"$' ||
  fail "WM_CLASS is $(xprop -id "$win" WM_CLASS)"
icons=$(xprop -len 4000000 -id "$win" _NET_WM_ICON | grep -c 'Icon (')
[ "$icons" -ge 5 ] || fail "_NET_WM_ICON offers $icons sizes"
size_window 820 560
shot
label1_drawn "in the enlarged window"

click CmdWsyg
# The last ray pass turns the right ray white.
wait_for_pixel 586 66 FFFFFF 30 "the right ray"
sleep 0.3
shot
[ "$(pixel 533 66)" = FF0000 ] || fail "no sun core"
[ "$(pixel 533 49)" = FFFF00 ] || fail "no ring"
label1_drawn "after the sun"

# Ctrl+C: the picture on the X clipboard is what the window shows, above the
# buttons' row.
xdotool key --window "$win" ctrl+c
sleep 0.5
xclip -selection clipboard -t image/png -o >"$work/copied.png" 2>/dev/null ||
  fail "nothing on the clipboard"
[ "$(identify -format %wx%h "$work/copied.png")" = 800x550 ] ||
  fail "the copied picture is $(identify -format %wx%h "$work/copied.png")"
convert "$work/copied.png" -crop 800x490+0+0 +repage "$work/copied-top.png"
convert "$work/shot.png" -crop 800x490+0+0 +repage "$work/shown-top.png"
differ=$(compare -metric AE "$work/copied-top.png" "$work/shown-top.png" null: 2>&1)
[ "$differ" = 0 ] || fail "$differ pixels of the copied picture differ from the window's"

xdotool windowunmap --sync "$win"
xdotool windowmap --sync "$win"
sleep 0.5
shot
[ "$(pixel 533 66)" != FF0000 ] || fail "the drawing survived the window being shown again"
label1_drawn "after the window was shown again"

click CmdExit
wait_exit 30
[ "$status" -eq 0 ] || fail "exit status $status"
echo "1 passed, 0 failed"

#!/bin/sh
# Takes the README's screenshots of the real program under Xvfb: the window
# as it opens, enlarged, after each figure (drawn at the real pen pace), the
# keys that F1 lists (also with only DejaVu's fonts), the context menu in
# English, and the radiating sunlight at scale factor 2 and in full screen,
# fitted to it; Save animation's dialog; and the program's own recording
# of the radiating sunlight, as WebP, GIF and MP4.
# usage: tools/screenshots.sh [OUTPUT_DIR]   (default docs/screenshots)
set -eu
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
mkdir -p "$out"
sh tools/install-deps.sh
sh tools/build-release.sh handdraw handdraw-layout >/dev/null

HANDDRAW=build/release/app/handdraw
LAYOUT=build/release/tools/handdraw-layout
# shellcheck source=tests/helpers/xvfb.sh
. tests/helpers/xvfb.sh
# shellcheck source=tests/window_driver.sh
. tests/window_driver.sh
use_own_x_server 1920x1200x24
keep() { cp "$work/shot.png" "$out/$1.png"; }

start_app QT_QPA_PLATFORM=xcb
sleep 0.5
shot; keep opening
size_window 820 560
shot; keep enlarged
click CmdMysght; sleep 0.9
shot; keep sketch-drawing
sleep 1.6
shot; keep sketch
click CmdCls; click CmdWsyg; sleep 3
shot; keep radiating
click CmdCls; click CmdSmyg; sleep 1.2
shot; keep scanning-drawing
sleep 7.2
shot; keep scanning
# The keys, as F1 lists them over the window.
xdotool key --window "$win" F1
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$win")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/shot.png" 2>/dev/null
keep keys
xdotool key Return
# The player's controls (T), the pen sent back four seconds into the
# sweep, the pointer over the bar a third of the way in: its preview.
click CmdWsyg; sleep 3
xdotool key --window "$win" t Home Right Right Right Right
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 330)) $((Y + 405))
sleep 0.6
# The preview is a window of its own, over the window: taken from the screen.
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/shot.png" 2>/dev/null
keep timeline
xdotool mousemove $((X + 900)) $((Y + 700))
sleep 0.3
# Save animation's choices (Ctrl+Shift+S), over the window; the program
# then stopped with the dialog open.
xdotool key --window "$win" Escape ctrl+shift+s
sleep 1
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/shot.png" 2>/dev/null
keep save-animation
kill "$app"
wait "$app" || true
app=""

# The key list on a machine whose only fonts are DejaVu's, and the context
# menu for a reader who asks for English.
start_app QT_QPA_PLATFORM=xcb FONTCONFIG_FILE="$PWD/tests/fonts/dejavu-only.conf"
size_window 820 560
click CmdWsyg; sleep 3
xdotool key --window "$win" F1
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$win")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/shot.png" 2>/dev/null
keep keys-dejavu-only
xdotool key Return
sleep 0.3
click CmdExit
wait_exit 10
start_app QT_QPA_PLATFORM=xcb LANGUAGE=en
size_window 820 560
xdotool mousemove --window "$win" 300 200 click 3
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$win")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/shot.png" 2>/dev/null
keep menu-english
xdotool key Escape
sleep 0.3
click CmdExit
wait_exit 10

SCALE=2
# A window manager, for full screen.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1
start_app QT_QPA_PLATFORM=xcb
size_window 820 560
click CmdWsyg; sleep 3
shot; keep radiating-scale-2
# Full screen fits everything to the screen, the sun drawn again at that
# resolution; shown at half its size.
xdotool key --window "$win" F11
sleep 1.5
import -window root -resize 50% "$work/shot.png" 2>/dev/null
keep full-screen
xdotool key --window "$win" F11
sleep 0.5
click CmdExit
wait_exit 10
kill "$wm"

# A recording of the radiating sunlight, made by the program itself, in
# each format.
for ending in webp gif mp4; do
  build/release/app/handdraw --record radiating "$out/radiating.$ending"
done

for f in "$out"/*.png; do
  # Smaller files, same pixels.
  convert "$f" -strip -define png:compression-level=9 "$f"
done
echo "screenshots in $out"

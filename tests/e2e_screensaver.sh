#!/bin/sh
# The screensaver on an X server of its own: --root draws the sun's red into
# the root window within 2 s of its start and ends on SIGTERM with status 0;
# --window-id draws into the window given; XSCREENSAVER_WINDOW names the
# window where it is set, and a value that names none is said in one line.
# usage: e2e_screensaver.sh HANDDRAW
set -u
HANDDRAW=$1
for tool in Xvfb xwininfo import; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }
saver="" xvfb_pid=""
trap 'kill $saver $xvfb_pid 2>/dev/null' EXIT
# shellcheck source=tools/xvfb.sh
. "$(dirname "$0")/../tools/xvfb.sh"
start_xvfb 1280x800x24 || fail "no X server"

# The picture is fitted whole: 800 x 550 pixels at ratio 1 make 1280 / 800
# or 800 / 550, the smaller: 1.4545..., centred across. The sun's core lies
# at (8000, 1000) twips, 15 to the pixel.
sun_x=$(awk 'BEGIN { r = 800 / 550; printf "%d", (1280 - int(12000 / 15 * r + 0.999)) / 2 + 8000 / 15 * r }')
sun_y=$(awk 'BEGIN { r = 800 / 550; printf "%d", 1000 / 15 * r }')
pixel() { import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | sed -n 2p; }

# red within 2 s of the start: the sun's core is QBColor(12), #FF0000
run_and_see_red() {
  window=$1
  shift
  start=$(date +%s%N)
  "$@" &
  saver=$!
  until pixel "$window" "$sun_x" "$sun_y" | grep -qi '#FF0000'; do
    [ $(($(date +%s%N) - start)) -lt 2000000000 ] || fail "$*: no red at $sun_x,$sun_y within 2 s ($(pixel "$window" "$sun_x" "$sun_y"))"
    kill -0 "$saver" 2>/dev/null || fail "$*: ended early"
    sleep 0.05
  done
  kill -TERM "$saver"
  wait "$saver"
  status=$?
  saver=""
  [ "$status" -eq 0 ] || fail "$*: status $status after SIGTERM"
}

root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
run_and_see_red root "$HANDDRAW" --root
run_and_see_red root "$HANDDRAW" --window-id "$root"
run_and_see_red root env XSCREENSAVER_WINDOW="$root" "$HANDDRAW" --root

out=$(XSCREENSAVER_WINDOW=nothing "$HANDDRAW" --root 2>&1)
[ $? -eq 1 ] || fail "a bad XSCREENSAVER_WINDOW: status not 1"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "a bad XSCREENSAVER_WINDOW: not one line: $out"
out=$("$HANDDRAW" --window-id 0x7fffff0 2>&1)
[ $? -eq 1 ] || fail "a window that is not there: status not 1 ($out)"
echo "screensaver: red within 2 s, status 0 on SIGTERM"

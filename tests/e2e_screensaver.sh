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
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
# shellcheck source=tests/helpers/xvfb.sh
. "$(dirname "$0")/helpers/xvfb.sh"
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
# A display of two screens: --root draws on each, fitted to it.
kill "$xvfb_pid"
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x400x24 -screen 1 1024x700x24 -nolisten tcp -noreset 3>"$ready" >/dev/null 2>&1 &
xvfb_pid=$!
tries=0
until [ "$(wc -l <"$ready")" -ge 1 ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 50 ] || fail "no X server of two screens"
  sleep 0.1
done
display=":$(cat "$ready")"
rm -f "$ready"
# The sun's middle on a screen of WIDTH x HEIGHT, the picture fitted to it.
sun() { awk -v w="$1" -v h="$2" 'BEGIN { r = w / 800; if (h / 550 < r) r = h / 550
  printf "%d %d", (w - int(12000 / 15 * r + 0.999)) / 2 + 8000 / 15 * r, 1000 / 15 * r }'; }
DISPLAY=$display.0 "$HANDDRAW" --root &
saver=$!
for screen in "0 640 400" "1 1024 700"; do
  # shellcheck disable=SC2086 # the screen's number and size
  set -- $screen
  # shellcheck disable=SC2046 # the two numbers of the sun's middle
  set -- "$1" $(sun "$2" "$3")
  start=$(date +%s%N)
  until DISPLAY=$display.$1 pixel root "$2" "$3" | grep -qi '#FF0000'; do
    [ $(($(date +%s%N) - start)) -lt 3000000000 ] || fail "screen $1: no red at $2,$3 within 3 s"
    sleep 0.05
  done
done
kill -TERM "$saver"
wait "$saver" || fail "two screens: status $? after SIGTERM"
saver=""
echo "screensaver: red within 2 s, status 0 on SIGTERM; on each of two screens"

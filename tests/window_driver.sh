# Sourced by the end-to-end scripts: drives the real program in a real window
# on the X display in DISPLAY, as a user would, with xdotool and ImageMagick.
#
# The sourcing script sets HANDDRAW (the program), LAYOUT (handdraw-layout)
# and work (a scratch folder it removes), and may set SCALE (the scale factor
# the program runs at; pixel positions are multiplied by it). wait_exit
# leaves the program's exit status in status.
# shellcheck disable=SC2034,SC2154 # set here for the sourcing script, and there for here

SCALE=${SCALE:-1}
app=""

fail() { echo "FAIL: $*"; exit 1; }

# Skips the test (status 77) where there is no X display to run on.
require_display() {
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    echo "no X display: skipped"
    exit 77
  fi
}

# For scripts that run on an X server of their own (tests/helpers/xvfb.sh sourced):
# makes the scratch folder, starts the server with one screen of SCREEN
# (WxHxDEPTH), and removes the folder and ends the program and the server
# when the script ends.
use_own_x_server() {
  work=$(mktemp -d)
  xvfb_pid=""
  trap 'kill $app $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
  trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
  start_xvfb "$1" || fail "no X server"
}

# Pixels of the layout to device pixels.
scaled() { awk -v v="$1" -v s="$SCALE" 'BEGIN { printf "%d", v * s }'; }

# start_app [NAME=VALUE ...] [-- COMMAND ...]: starts the program (or a
# command that runs it) with the given environment and waits for its window.
# Sets app (the pid) and win (the X window).
start_app() {
  words=""
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    words="$words $1"
    shift
  done
  [ $# -gt 0 ] && shift
  [ $# -gt 0 ] || set -- "$HANDDRAW"
  # shellcheck disable=SC2086 # one word per variable
  env $words QT_SCALE_FACTOR="$SCALE" "$@" 2>>"$work/app.err" &
  app=$!
  win=$(timeout 15 xdotool search --sync --onlyvisible --name "$("$LAYOUT" caption)" | head -1)
  [ -n "$win" ] || fail "the window did not appear"
}

# Gives the window a size in pixels of the layout.
size_window() {
  xdotool windowsize --sync "$win" "$(scaled "$1")" "$(scaled "$2")" 2>/dev/null ||
    xdotool windowsize "$win" "$(scaled "$1")" "$(scaled "$2")"
  sleep 0.5
}

# Clicks a control, by name, with the pointer.
click() {
  # shellcheck disable=SC2046 # the two numbers of the centre
  set -- $("$LAYOUT" "$1")
  xdotool mousemove --window "$win" "$(scaled "$1")" "$(scaled "$2")" click 1
}

shot() { import -window "$win" "$work/shot.png" 2>/dev/null || fail "no screenshot"; }

# The colour at a device pixel of the last screenshot, as RRGGBB.
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }

# Takes screenshots until the pixel (in pixels of the layout) has the colour,
# for at most the given number of seconds.
wait_for_pixel() {
  tries=0
  until shot && [ "$(pixel "$(scaled "$1")" "$(scaled "$2")")" = "$3" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt $(($4 * 4)) ] || fail "pixel ($1,$2) never turned $3 (${5:-})"
    sleep 0.25
  done
}

# Waits at most the given seconds for the program to end; sets status.
wait_exit() {
  timeout "$1" sh -c "while kill -0 $app 2>/dev/null; do sleep 0.05; done" || fail "did not end"
  status=0
  wait "$app" || status=$?
  app=""
}

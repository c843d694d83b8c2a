#!/bin/sh
# Installs what is missing, builds everything and runs every test: the
# release build, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer. Starts its own X server for the tests that need
# a real display.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT INT TERM
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  display=":$(( $$ % 400 + 100 ))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  tries=0
  until xdpyinfo >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -gt 50 ] && { echo "test: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
  done
fi

cmake --workflow --preset release
cmake --workflow --preset sanitize

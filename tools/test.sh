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
  . tools/xvfb.sh
  start_xvfb 1280x1024x24 100
fi

cmake --workflow --preset release
cmake --workflow --preset sanitize

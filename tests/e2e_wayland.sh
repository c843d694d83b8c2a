#!/bin/sh
# Runs the Wayland tests of the window against a headless weston of their
# own, on the toolkit's Wayland platform.
# usage: e2e_wayland.sh WAYLAND_TESTS
set -u
tests=$1
command -v weston >/dev/null || { echo "weston missing: skipped"; exit 77; }
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=""
trap 'kill $weston_pid 2>/dev/null; wait $weston_pid 2>/dev/null; rm -rf "$runtime"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
socket=handdraw-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" \
  --idle-time=0 --width=1280 --height=1024 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
timeout 10 sh -c "until [ -S '$runtime/$socket' ]; do sleep 0.1; done" ||
  { cat "$runtime/weston.log"; echo "FAIL: weston did not start"; exit 1; }
# The window draws into shared memory, as on any compositor; Qt's EGL client
# integration would only load a graphics driver (Mesa's, where it is
# installed) that leaks inside itself under LeakSanitizer. Asking for "shm"
# keeps Qt off that path: it says it found no such plugin, and uses shared
# memory.
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
  QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=shm "$tests"

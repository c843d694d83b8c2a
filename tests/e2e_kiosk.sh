#!/bin/sh
# The kiosk as its systemd user service runs it: the service's command is
# one the program takes (it runs until stopped), and an X server that dies
# under the kiosk ends it with a failure status, on which the service starts
# it again.
# usage: e2e_kiosk.sh HANDDRAW
set -u
HANDDRAW=$1
command -v Xvfb >/dev/null || { echo "Xvfb missing: skipped"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
kiosk="" xvfb_pid=""
trap 'kill $kiosk $xvfb_pid 2>/dev/null' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
# shellcheck source=tests/helpers/xvfb.sh
. "$(dirname "$0")/helpers/xvfb.sh"
unit=$(dirname "$0")/../packaging/handdraw-kiosk.service

# The service's command, with this build's program for /usr/bin/handdraw.
command=$(sed -n 's|^ExecStart=/usr/bin/handdraw ||p' "$unit")
[ -n "$command" ] || fail "no ExecStart=/usr/bin/handdraw in $unit"
grep -q '^Restart=on-failure$' "$unit" || fail "the service is not started again after a failure"

start_xvfb 1024x768x24 || fail "no X server"
# shellcheck disable=SC2086 # the command's options, as the unit splits them
"$HANDDRAW" $command 2>"${TMPDIR:-/tmp}/kiosk.$$" &
kiosk=$!
sleep 2
kill -0 "$kiosk" 2>/dev/null || fail "the service's command ($command) ended at once: $(cat "${TMPDIR:-/tmp}/kiosk.$$")"
# The X server dies: the kiosk ends, and says it failed.
kill "$xvfb_pid"
xvfb_pid=""
wait "$kiosk"
status=$?
kiosk=""
rm -f "${TMPDIR:-/tmp}/kiosk.$$"
[ "$status" -ne 0 ] || fail "the X server died and the kiosk ended with status 0"
echo "kiosk: the service's command runs; a dead X server ends it with status $status"

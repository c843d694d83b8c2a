#!/bin/sh
# Start-up time (from exec until the window is on the screen) and peak
# resident memory of the real program, over several starts, under X.
# usage: bench/startup.sh [HANDDRAW_EXECUTABLE] [RUNS]
# Starts its own Xvfb when no display is set. Targets: median start-up at most
# 250 ms, peak resident memory at most 60 MB.
set -eu
exe=${1:-build/release/app/handdraw}
runs=${2:-11}
cleanup=""
trap 'eval "$cleanup"' EXIT
if [ -z "${DISPLAY:-}" ]; then
  # shellcheck source=tests/helpers/xvfb.sh
  . "$(dirname "$0")/../tests/helpers/xvfb.sh"
  start_xvfb 1280x1024x24 || { kill "$xvfb_pid" 2>/dev/null; exit 1; }
  cleanup="kill $xvfb_pid 2>/dev/null || true; $cleanup"
fi

# One X client, connected before the first start, reports every top-level
# window mapped on the screen. Asking the server again and again with a new
# client for each question would compete with the program's own connection
# while it starts, and on some machines make that connection fail.
events=$(mktemp)
stdbuf -oL xev -root -event substructure -event property >"$events" 2>/dev/null &
cleanup="kill $! 2>/dev/null || true; rm -f '$events'; $cleanup"
# Ready once it sees a property change on the root window.
until grep -q '^PropertyNotify' "$events"; do
  xprop -root -f _HANDDRAW_STARTUP_PROBE 8s -set _HANDDRAW_STARTUP_PROBE ready
  sleep 0.05
done
mapped() { grep -c '^MapNotify' "$events" || true; }

times=""
peak=0
i=0
while [ "$i" -lt "$runs" ]; do
  before=$(mapped)
  start=$(date +%s%N)
  "$exe" &
  pid=$!
  until [ "$(mapped)" -gt "$before" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "startup: the window did not appear (start $((i + 1)))" >&2
      exit 1
    fi
    sleep 0.001
  done
  end=$(date +%s%N)
  sleep 0.3
  hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  times="$times $(( (end - start) / 1000000 ))"
  [ "$hwm" -gt "$peak" ] && peak=$hwm
  i=$((i + 1))
done
median=$(echo "$times" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "start-up to visible window, ms:$times"
echo "median start-up: ${median} ms (target 250)"
echo "peak resident memory: $((peak / 1024)) MB (target 60)"
[ "$median" -le 250 ] && [ "$peak" -le $((60 * 1024)) ]

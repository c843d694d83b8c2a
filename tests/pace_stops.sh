#!/bin/sh
# The pen's pace through stops of the whole process (SIGSTOP, as a suspended
# machine or a debugger does): the scanning sunlight is stopped two seconds
# in. After half a second it catches up, so the figure still takes its
# described time; after three seconds the pen has paused for them, so the
# figure takes three seconds longer. Each within 1 % of the described time.
# usage: pace_stops.sh HANDDRAW_PACE_CHECK
set -u
check=$1
[ -n "${DISPLAY:-}" ] || { echo "skip: no X display"; exit 77; }
out=$(mktemp)
pid=""
trap 'kill -CONT $pid 2>/dev/null; kill $pid 2>/dev/null; rm -f "$out"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
failures=0
passes=0

for stop in 0.5 3; do
  QT_QPA_PLATFORM=xcb "$check" scanning >"$out" 2>/dev/null &
  pid=$!
  tries=0
  until grep -q '^window' "$out"; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { echo "FAIL: the window did not open"; exit 1; }
    sleep 0.1
  done
  sleep 2
  kill -STOP "$pid"
  sleep "$stop"
  kill -CONT "$pid"
  wait "$pid"
  pid=""
  # figure ops expected measured error cpu
  line=$(grep '^scanning' "$out")
  verdict=$(echo "$line" | awk -v stop="$stop" '{
    expected = $3 + 0; measured = $4 + 0
    # A stop of a second or less is caught up; a longer one pauses the pen.
    late = (stop + 0 <= 1) ? 0 : stop
    off = measured - expected - late
    if (off < 0) off = -off
    printf "%s %.3f s against %.3f s + %.1f s", (off <= expected / 100 ? "ok" : "FAIL"), measured, expected, late
  }')
  echo "stopped for $stop s: $verdict"
  case $verdict in
    ok*) passes=$((passes + 1)) ;;
    *) failures=$((failures + 1)) ;;
  esac
done
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]

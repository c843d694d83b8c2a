#!/bin/sh
# The command line, case by case: what each call prints, on which stream, and
# its exit status. --help and --version need no display; the toolkit's own
# options keep working; anything else is refused before a window opens.
# usage: command_line.sh HANDDRAW
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

# check NAME STATUS STDOUT_PATTERN STDERR_LINES DISPLAY_MODE ARGS...
#   DISPLAY_MODE: none (no display at all) or x11 (the suite's X server).
#   STATUS 124: still running after two seconds, so the arguments were taken.
check() {
  name=$1 want_status=$2 want_out=$3 want_err_lines=$4 mode=$5
  shift 5
  if [ "$mode" = none ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 2 "$exe" "$@" >"$work/out" 2>"$work/err"
  else
    [ -n "${DISPLAY:-}" ] || { echo "skip: $name (no X display)"; return; }
    QT_QPA_PLATFORM=xcb timeout 2 "$exe" "$@" >"$work/out" 2>"$work/err"
  fi
  status=$?
  err_lines=$(grep -vc '^QStandardPaths' "$work/err")
  problem=""
  [ "$status" -eq "$want_status" ] || problem="status $status, expected $want_status"
  if [ -n "$want_out" ] && ! grep -qE "$want_out" "$work/out"; then
    problem="$problem; standard output: $(head -c 200 "$work/out")"
  fi
  if [ "$want_err_lines" != any ] && [ "$err_lines" -ne "$want_err_lines" ]; then
    problem="$problem; $err_lines lines on standard error: $(head -c 300 "$work/err")"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $name: $problem"
    failures=$((failures + 1))
  else
    passes=$((passes + 1))
  fi
}

check "help"                 0 '^usage: handdraw'          0 none  --help
check "help, short"          0 '^usage: handdraw'          0 none  -h
check "version"              0 '^handdraw 1\.0\.0\.0$'     0 none  --version
check "version among others" 0 '^handdraw 1\.0\.0\.0$'     0 none  -platform xcb --version
check "unknown option"       2 ''                          1 x11   --frobnicate
check "unknown word"         2 ''                          1 x11   sketch
check "toolkit option, then unknown" 2 ''                  1 x11   -platform offscreen --frobnicate
check "toolkit platform"     124 ''                        any x11 -platform offscreen
check "toolkit display"      124 ''                        any x11 -display "${DISPLAY:-:0}"
# The refusal names the argument.
QT_QPA_PLATFORM=offscreen "$exe" --frobnicate 2>"$work/err"
if grep -q -- "--frobnicate" "$work/err"; then passes=$((passes + 1)); else
  echo "FAIL: the refusal does not name the argument: $(cat "$work/err")"
  failures=$((failures + 1))
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]

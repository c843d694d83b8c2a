#!/bin/sh
# What ships contains no entry point that exists only for tests: the program
# has its symbols (so the check can see), and none of them injects a fault.
# usage: no_test_seams.sh HANDDRAW
set -u
symbols=$(nm -C "$1") || exit 1
echo "$symbols" | grep -q 'handdraw::Session::' || {
  echo "no symbols to check in $1" >&2
  exit 1
}
if echo "$symbols" | grep -E 'Inject|armFault|causeFloatFaults|DueFaults'; then
  echo "test seams in $1" >&2
  exit 1
fi
echo "1 passed, 0 failed"

#!/bin/sh
# What ships contains no entry point that exists only for tests: each
# program installed has its symbols (so the check can see), and none of them
# is of the tests' own namespace (handdraw::testing, where the tests' fault
# injections and fake clocks live) or one of their fault hooks.
# usage: no_test_seams.sh PROGRAM...
set -u
[ $# -gt 0 ] || { echo "usage: no_test_seams.sh PROGRAM..." >&2; exit 2; }
failures=0
for program in "$@"; do
  symbols=$(nm -C "$program") || exit 1
  echo "$symbols" | grep -q 'handdraw::Session::' || {
    echo "no symbols to check in $program" >&2
    exit 1
  }
  if echo "$symbols" | grep -E 'handdraw::testing::|failingAt|replayThenDivideByZero|faultingBefore'; then
    echo "test seams in $program" >&2
    failures=$((failures + 1))
  fi
done
echo "$(($# - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]

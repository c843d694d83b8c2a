#!/bin/sh
# A filtered rerun checks what it names only if each of its patterns still
# names a test: a test renamed away would otherwise leave the rerun passing
# on nothing. Fails, naming the pattern, where one selects no test.
# usage: filters_select.sh TEST_PROGRAM PATTERN[:PATTERN...]
set -u
[ $# -eq 2 ] || { echo "usage: filters_select.sh TEST_PROGRAM PATTERN[:PATTERN...]" >&2; exit 2; }
failures=0
passes=0
for pattern in $(echo "$2" | tr ':' ' '); do
  if "$1" --gtest_list_tests --gtest_filter="$pattern" 2>/dev/null | grep -q '^  '; then
    passes=$((passes + 1))
  else
    echo "FAIL: '$pattern' selects no test of $1"
    failures=$((failures + 1))
  fi
done
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]

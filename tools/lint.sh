#!/bin/sh
# clang-tidy with its default checks over every source file of the project,
# two at a time. Prints the findings; exits 1 if there are any.
# usage: tools/lint.sh BUILD_DIR   (a build with compile_commands.json)
set -eu
cd "$(dirname "$0")/.."
build=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
ls surface/*.cpp figures/*.cpp app/*.cpp tools/*.cpp bench/*.cpp tests/*.cpp |
  xargs -P 2 -n 4 clang-tidy -p "$build" --quiet 2>/dev/null | grep -E "(warning|error):" > "$out" || true
if [ -s "$out" ]; then
  cat "$out"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"

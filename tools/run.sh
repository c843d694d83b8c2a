#!/bin/sh
# Installs what is missing, builds the program and opens its window.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target handdraw
exec build/release/app/handdraw

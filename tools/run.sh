#!/bin/sh
# Installs what is missing, builds the program and opens its window.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
sh tools/build-release.sh handdraw
exec build/release/app/handdraw

#!/bin/sh
# Configures the release build if needed and builds the given targets.
# usage: tools/build-release.sh TARGET...
set -eu
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target "$@"

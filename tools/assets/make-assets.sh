#!/bin/sh
# Rebuilds the generators and writes the photograph, the icon and the theme
# icons under assets/. Run after changing a generator; commit the results.
set -eu
cd "$(dirname "$0")/../.."
sh tools/build-release.sh make-photo make-icon >/dev/null
build/release/tools/make-photo assets/photo.jpg
build/release/tools/make-icon assets/icons
mv assets/icons/handdraw.ico assets/handdraw.ico

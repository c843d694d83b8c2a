#!/bin/sh
# `cmake --install` puts the program, its desktop entry, metainfo and themed
# icons where a Linux desktop looks for them, and they validate.
# usage: install_check.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
id=io.github.torvane.HandDraw
for f in bin/handdraw share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/16x16/apps/$id.png share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png share/icons/hicolor/scalable/apps/$id.svg; do
  [ -f "$prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
grep -q '^Name=模拟手工画图$' "$prefix/share/applications/$id.desktop"
grep -q '<release version="1.0.0.0"' "$prefix/share/metainfo/$id.metainfo.xml"
echo "1 passed, 0 failed"

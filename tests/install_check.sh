#!/bin/sh
# `cmake --install` puts the program, its desktop entry, metainfo, themed
# icons, manual page and Debian documents where a Linux desktop and Debian
# look for them, and they validate.
# usage: install_check.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
cmake --install "$build" --prefix "$prefix" >/dev/null
id=io.github.torvane.HandDraw
for f in bin/handdraw share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/16x16/apps/$id.png share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man1/handdraw.1.gz share/doc/handdraw/copyright \
         share/doc/handdraw/changelog.gz; do
  [ -f "$prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
grep -q '^Name=模拟手工画图$' "$prefix/share/applications/$id.desktop"
grep -q '^StartupWMClass=handdraw$' "$prefix/share/applications/$id.desktop"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml"
grep -q '<project_license>MIT</project_license>' "$prefix/share/metainfo/$id.metainfo.xml"
# The manual page renders without a warning.
warnings=$(zcat "$prefix/share/man/man1/handdraw.1.gz" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l - 2>&1 >/dev/null || true)
[ -z "$warnings" ] || { echo "FAIL: the manual page: $warnings"; exit 1; }
zcat "$prefix/share/man/man1/handdraw.1.gz" | grep -q "handdraw $version"
echo "1 passed, 0 failed"

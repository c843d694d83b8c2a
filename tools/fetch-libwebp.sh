#!/bin/sh
# Fetches the source of the libwebp the desktop program links (Debian's
# package, the version installed here) into DIR/src, for the page's recorder
# module: built from the same source, it writes the same bytes.
#
#   sh tools/fetch-libwebp.sh DIR
#
# apt runs with a configuration of its own under DIR: the machine's sources
# as source entries, its own lists and cache. Nothing of the machine's apt
# changes, and no root is needed. Fetched once: DIR/src/.version says which.
set -eu
mkdir -p "$1"
dir=$(cd "$1" && pwd)
version=$(dpkg-query -W -f='${Version}' libwebp-dev)
[ "$(cat "$dir/src/.version" 2>/dev/null)" = "$version" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir/parts" "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/download"
: >"$dir/sources.list"
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -e "$sources" ] && sed 's/^Types:.*/Types: deb-src/' "$sources" >"$dir/parts/$(basename "$sources")"
done
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$list" ] && sed -n 's/^deb /deb-src /p' "$list" >"$dir/parts/$(basename "$list").list"
done
apt_get() {
  apt-get -q -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts="$dir/parts" \
    -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" -o Debug::NoLocking=1 \
    -o APT::Sandbox::User="$(id -un)" "$@"
}
apt_get update >/dev/null
(cd "$dir/download" && apt_get source --download-only "libwebp=$version" >/dev/null)
# Debian's patches applied; the archive's signature was checked by apt.
dpkg-source --no-check -x "$dir"/download/libwebp_*.dsc "$dir/src" >/dev/null
echo "$version" >"$dir/src/.version"
echo "libwebp $version: $dir/src"

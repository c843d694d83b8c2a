#!/bin/sh
# Fetches the source of a library the desktop program's recorder links
# (Debian's package, the version installed here) into DIR/src, for the
# page's recorder modules: built from the same source, they write the same
# bytes.
#
#   sh tools/build/fetch-source.sh libwebp|giflib|openh264 DIR
#
# DIR is this script's own: it is made here, or must be empty, and a folder
# holding anything this script did not make is refused before anything is
# fetched or removed. Inside it only src/ (and the marker and lock beside
# it) are ever written or replaced. Two runs into one DIR take turns.
#
# apt runs with the machine's sources turned into source entries, and lists
# and a cache of its own in a scratch folder that goes when the script ends;
# the machine's apt hooks (index refreshes, notifications) do not run, and
# downloads run as apt's sandbox user. Nothing of the machine's apt changes.
# Fetched once: DIR/src/.version says which.
set -eu
me=fetch-source
say() { echo "$me: $*" >&2; }
# Each source package, and the package whose installed version the desktop
# builds against.
case "${1:-}" in
  libwebp) dev=libwebp-dev ;;
  giflib) dev=libgif-dev ;;
  openh264) dev=libopenh264-dev ;;
  *) dev="" ;;
esac
if [ $# -ne 2 ] || [ -z "$dev" ] || [ -z "$2" ]; then
  say "usage: sh tools/build/fetch-source.sh libwebp|giflib|openh264 DIR"
  exit 2
fi
package=$1
shift
marker=.made-by-fetch-source

# Ours: made now, or empty, or marked as ours by an earlier run. The marker
# goes in before anything else, so that a second run starting meanwhile
# finds the folder ours rather than someone else's.
mkdir -p "$(dirname "$1")"
if mkdir "$1" 2>/dev/null || [ -z "$(ls -A "$1" 2>/dev/null)" ]; then
  : >"$1/$marker"
elif [ ! -f "$1/$marker" ]; then
  say "$1 holds files this script did not make; give it a new or empty folder"
  exit 1
fi
dir=$(cd "$1" && pwd)

exec 9>"$dir/.lock"
if ! flock -n 9; then
  say "another run is fetching into $dir; waiting for it"
  flock 9
fi

version=$(dpkg-query -W -f='${Version}' "$dev" 2>/dev/null) || {
  say "$dev is not installed: run sh tools/install-deps.sh first"
  exit 1
}
[ "$(cat "$dir/src/.version" 2>/dev/null)" = "$version" ] && exit 0

# apt's scratch: readable by its sandbox user, gone when the script ends.
# A signal ends the script at once (the step under way with it), saying
# nothing more; the scratch goes on the way out.
work=$(mktemp -d)
step=""
trap '[ -z "$step" ] || kill "$step" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# Runs one long step in the background and waits for it: the shell runs a
# trap only between commands, and a wait is interrupted where apt would not be.
run_step() {
  "$@" &
  step=$!
  status=0
  wait "$step" || status=$?
  step=""
  return "$status"
}
chmod 755 "$work"
mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial" "$work/download"
: >"$work/sources.list"
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -e "$sources" ] && sed 's/^Types:.*/Types: deb-src/' "$sources" >"$work/parts/$(basename "$sources")"
done
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$list" ] && sed -n 's/^deb /deb-src /p' "$list" >"$work/parts/$(basename "$list").list"
done
# The machine's settings stay (a proxy, say), but none of its hooks run:
# they refresh the machine's own indexes and notify its desktop.
cat >"$work/apt.conf" <<EOF
#clear APT::Update::Pre-Invoke;
#clear APT::Update::Post-Invoke;
#clear APT::Update::Post-Invoke-Success;
#clear APT::Update::Post-Invoke-Stats;
#clear DPkg::Pre-Invoke;
#clear DPkg::Post-Invoke;
#clear DPkg::Pre-Install-Pkgs;
Dir::Etc::SourceList "$work/sources.list";
Dir::Etc::SourceParts "$work/parts";
Dir::State::Lists "$work/lists";
Dir::Cache "$work/cache";
Debug::NoLocking "true";
EOF
# As root, apt downloads as its sandbox user, who must be able to write
# where the files land; anyone else downloads as themselves.
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
  chown _apt "$work/download"
else
  echo "APT::Sandbox::User \"$(id -un)\";" >>"$work/apt.conf"
fi
apt_get() { run_step apt-get -q -c "$work/apt.conf" "$@"; }

if ! apt_get update --error-on=any >"$work/log" 2>&1; then
  say "cannot reach the package archive to fetch $package's source (is the network up?); run again once it is"
  exit 1
fi
# apt fetches into the folder it runs in.
cd "$work/download"
if ! apt_get source --download-only "$package=$version" >>"$work/log" 2>&1; then
  if grep -q "Can not find version" "$work/log"; then
    say "$package $version, the version installed here, is no longer in the archive; upgrade $dev (apt-get install $dev) and run again"
  elif grep -qi "unable to find a source package\|deb-src" "$work/log"; then
    say "none of this machine's apt sources offers $package's source; add a Debian archive to /etc/apt/sources.list.d and run again"
  else
    say "downloading $package's source failed: $(grep -E '^(E|W):' "$work/log" | head -1)"
  fi
  exit 1
fi
# Debian's patches applied; the archive's signature was checked by apt.
rm -rf "$dir/src.new"
run_step dpkg-source --no-check --no-copy -x "$work"/download/"$package"_*.dsc "$dir/src.new" >/dev/null
echo "$version" >"$dir/src.new/.version"
rm -rf "$dir/src"
mv "$dir/src.new" "$dir/src"
echo "$package $version: $dir/src"

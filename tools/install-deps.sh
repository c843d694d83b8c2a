#!/bin/sh
# Installs the Debian packages the build, the program and the tests need,
# if any is missing. Runs apt-get as root, or through sudo.
#
#   sh tools/install-deps.sh        the desktop program, its tools and tests
#   sh tools/install-deps.sh web    and the web edition: emscripten,
#                                   esbuild (to bundle the page's scripts),
#                                   python3-brotli (to compress the page's
#                                   face as WOFF2),
#                                   dpkg-dev (to unpack libwebp's source for
#                                   the page's recorder), and for its tests
#                                   chromium, firefox-esr, node and npm
set -eu

packages="
  cmake ninja-build g++ pkg-config clang-tidy clang-format shellcheck
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev libxcb1-dev
  libgtest-dev libbenchmark-dev libjpeg-dev libwebp-dev libgif-dev libopenh264-dev
  ffmpeg webp
  libsvgpp-dev libboost-dev libagg-dev librsvg2-bin librsvg2-tests
  fonts-arphic-gkai00mp fonts-droid-fallback fonttools fonts-dejavu-core
  python3 python3-pyflakes xvfb xauth xdotool xclip x11-utils imagemagick openbox wmctrl weston qt6-wayland
  dbus python3-pyatspi at-spi2-core
  desktop-file-utils appstream binutils-mingw-w64-x86-64 strace lintian man-db
"
if [ "${1:-}" = web ]; then
  packages="$packages emscripten esbuild dpkg-dev python3-brotli chromium firefox-esr"
  # The web edition's tests run under node and get their npm packages with
  # npm. A machine may have both from elsewhere than Debian (NodeSource, say):
  # Debian's own are installed only where there are none.
  command -v node >/dev/null 2>&1 || packages="$packages nodejs"
  command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi

# A package counts as present only once it is fully configured. One that is
# installed but not yet configured (an install that was interrupted, or
# triggers still pending) is finished by dpkg --configure -a, not installed
# again.
missing=""
unfinished=""
for p in $packages; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  # The last word is the state: installed, or how far an install got.
  case $status in
    *" installed") ;;
    "" | *" not-installed" | *" config-files" | *" half-installed") missing="$missing $p" ;;
    *) unfinished="$unfinished $p" ;;
  esac
done
[ -z "$missing$unfinished" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "install-deps: need root (or sudo) to install:$missing$unfinished" >&2
  exit 1
fi

# Another package manager (unattended upgrades on a fresh desktop, say) may
# hold the package lock: apt and dpkg wait for it, up to ten minutes.
lock_wait=600
if [ -n "$unfinished" ]; then
  echo "install-deps: finishing the install of$unfinished"
  # dpkg itself does not wait for the lock: ask again until it is free.
  waited=0
  until out=$($as_root dpkg --configure -a 2>&1); do
    case $out in
      *lock*)
        [ "$waited" -eq 0 ] && echo "install-deps: waiting for another package manager to finish"
        waited=$((waited + 5))
        [ "$waited" -le "$lock_wait" ] || { echo "$out" >&2; exit 1; }
        sleep 5 ;;
      *) echo "$out" >&2; exit 1 ;;
    esac
  done
fi
[ -z "$missing" ] && exit 0
echo "install-deps: installing$missing"
# Said only when another package manager holds dpkg's lock now: apt then
# waits for it, up to ten minutes, rather than fail.
for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock; do
  inode=$(stat -c %i "$lock" 2>/dev/null) || continue
  if grep -q ":$inode " /proc/locks 2>/dev/null; then
    echo "install-deps: waiting for another package manager to finish (up to ten minutes)"
    break
  fi
done
apt_get="$as_root apt-get -o DPkg::Lock::Timeout=$lock_wait"
$apt_get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $apt_get install -y -qq --no-install-recommends $missing

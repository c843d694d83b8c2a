#!/bin/sh
# Installs the Debian packages the build, the program and the tests need,
# if any is missing. Runs apt-get as root, or through sudo.
#
#   sh tools/install-deps.sh        the desktop program, its tools and tests
#   sh tools/install-deps.sh web    and the web edition: emscripten, fonttools,
#                                   and for its tests chromium, node and npm
set -eu

packages="
  cmake ninja-build g++ pkg-config clang-tidy clang-format shellcheck
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev
  libgtest-dev libbenchmark-dev libjpeg-dev
  fonts-arphic-gkai00mp fonts-arphic-ukai fonts-droid-fallback fonts-dejavu-core
  python3 xvfb xauth xdotool x11-utils imagemagick openbox wmctrl weston qt6-wayland
  dbus python3-pyatspi at-spi2-core
  desktop-file-utils appstream binutils-mingw-w64-x86-64 strace lintian man-db
"
if [ "${1:-}" = web ]; then
  packages="$packages emscripten fonttools chromium"
  # The web edition's tests run under node and get their npm packages with
  # npm. A machine may have both from elsewhere than Debian (NodeSource, say):
  # Debian's own are installed only where there are none.
  command -v node >/dev/null 2>&1 || packages="$packages nodejs"
  command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "install-deps: need root (or sudo) to install:$missing" >&2
  exit 1
fi
echo "install-deps: installing$missing"
$as_root apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing

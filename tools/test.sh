#!/bin/sh
# Installs what is missing, builds everything and runs every test: the
# release build, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the web edition in Debian's chromium and
# firefox-esr.
#
# The suite brings its own desktop: a session bus (so that nothing connects
# to, or starts, a bus of the machine's) and a bare X server; the tests that
# need a window manager or a Wayland compositor start their own. Nothing of
# the desktop the command runs in (its display, compositor, scale factor)
# changes what the tests see, and nothing is left running afterwards.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh web

if [ -z "${HANDDRAW_SUITE:-}" ]; then
  HANDDRAW_SUITE=1 exec dbus-run-session -- sh "$0" "$@"
fi
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
  QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING

xvfb_pid=""
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
# shellcheck source=tests/helpers/xvfb.sh
. tests/helpers/xvfb.sh
start_xvfb 1920x1200x24

# Each stage says how long it took, so that the log shows where the time
# goes.
stage() {
  name=$1
  shift
  began=$(date +%s)
  "$@"
  echo "== $name: $(($(date +%s) - began)) s"
}
stage release cmake --workflow --preset release
stage sanitize cmake --workflow --preset sanitize

# The web edition, built from the same C++, against the release build's
# tools (handdraw-layout) and the tests' helpers (trace-figure,
# raster-figure).
stage web-build sh tools/web.sh
stage web-packages npm ci --prefix web --no-audit --no-fund --loglevel=error
stage eslint sh tools/lint.sh --web
for browser in chromium firefox; do
  export HANDDRAW_BROWSER="$browser"
  stage "$browser" node --test web/tests/page.test.mjs
done

#!/bin/sh
# The Debian package: built by CPack from the release build, it passes
# lintian --pedantic with no error and no warning, and holds what a user
# needs (the program, its manual page, copyright and changelog, the
# screensaver's and the kiosk's files).
# usage: package_check.sh BUILD_DIR
set -u
build=$1
command -v lintian >/dev/null || { echo "lintian missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
(cd "$build" && cpack -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/handdraw_*.deb)
dpkg-deb -c "$deb" > "$work/contents"
for f in ./usr/bin/handdraw ./usr/share/man/man1/handdraw.1.gz ./usr/share/doc/handdraw/copyright \
         ./usr/share/doc/handdraw/changelog.gz ./usr/share/xscreensaver/config/handdraw.xml; do
  grep -q " $f\$" "$work/contents" || { echo "FAIL: $f is not in the package"; exit 1; }
done
# XScreenSaver finds the screensaver where it looks for its own.
grep -q " ./usr/libexec/xscreensaver/handdraw -> ../../bin/handdraw\$" "$work/contents" ||
  { echo "FAIL: no /usr/libexec/xscreensaver/handdraw"; exit 1; }
# The kiosk's user service is there, and nothing enables it: no link in a
# .wants folder, no maintainer script that calls systemctl.
grep -q " ./usr/lib/systemd/user/handdraw-kiosk.service\$" "$work/contents" ||
  { echo "FAIL: no /usr/lib/systemd/user/handdraw-kiosk.service"; exit 1; }
if grep -q '\.wants/' "$work/contents"; then
  echo "FAIL: the package enables a service"; exit 1
fi
dpkg-deb -e "$deb" "$work/control"
if grep -rqs systemctl "$work/control"; then
  echo "FAIL: a maintainer script calls systemctl"; exit 1
fi
# The faces are built in: no font package is asked for, and their licences
# are shipped.
if dpkg-deb -f "$deb" Depends Recommends | grep -q 'fonts-'; then
  echo "FAIL: a font package is asked for"; exit 1
fi
for f in ./usr/share/doc/handdraw/faces/AR-PL-KaitiM-GB ./usr/share/doc/handdraw/faces/Droid-Sans-Fallback; do
  grep -q " $f\$" "$work/contents" || { echo "FAIL: $f is not in the package"; exit 1; }
done
lintian --pedantic --display-info "$deb" > "$work/lintian" 2>&1
cat "$work/lintian"
if grep -E '^(E|W): ' "$work/lintian"; then
  echo "FAIL: lintian reports errors or warnings"
  exit 1
fi
echo "1 passed, 0 failed"

#!/bin/sh
# The program opens no file but shared libraries, fonts, locale data and the
# toolkit's own configuration, and connects to nothing but the display and
# the session bus (the toolkit asks it whether a screen reader listens):
# traced with strace over a start, one figure and 退出.
# usage: strace_check.sh HANDDRAW LAYOUT
set -u
HANDDRAW=$1 LAYOUT=$2
# shellcheck source=tests/window_driver.sh
. "$(dirname "$0")/window_driver.sh"
require_display
command -v strace >/dev/null || { echo "strace missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'kill $app 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM

start_app QT_QPA_PLATFORM=xcb -- strace -f -qq -e trace=open,openat,socket,connect \
  -o "$work/trace" "$HANDDRAW"
size_window 820 560
click CmdWsyg
wait_for_pixel 586 66 FFFFFF 30 "the right ray"
click CmdExit
wait_exit 30

# Files opened successfully, other than the allowed kinds.
grep -E 'open(at)?\(' "$work/trace" | grep -v ' = -1 ' |
  sed -E 's/.*open(at)?\((AT_FDCWD, )?"([^"]*)".*/\3/' |
  grep -vE '^(/lib/|/lib64/|/usr/lib/|/etc/ld\.so\.cache$|/etc/fonts/|/usr/share/fontconfig/|/var/cache/fontconfig/|/usr/share/fonts(/|$)|/usr/local/share/fonts|/root/\.cache/fontconfig|/root/\.fonts|/usr/share/X11/|/usr/share/locale/|/usr/share/icons/|/etc/xdg/|/root/\.config/QtProject|/etc/nsswitch\.conf$|/etc/passwd$|/var/lib/dbus/machine-id$|/etc/machine-id$|/dev/null$|/proc/|/sys/devices/system/cpu/)' \
  > "$work/opened" || true
# A sanitizer build reads its own suppression file.
suppressions=$(printf '%s' "${LSAN_OPTIONS:-}" | sed -n 's/.*suppressions=\([^:]*\).*/\1/p')
grep -vxF "${suppressions:-/nonexistent}" "$work/opened" > "$work/unexpected" || true
if [ -s "$work/unexpected" ]; then
  echo "unexpected files opened:"; sort -u "$work/unexpected"; exit 1
fi
# Sockets: local (AF_UNIX) only, and the only connections made are the
# display's and the session bus's.
if grep -E 'socket\(AF_INET' "$work/trace"; then fail "a network socket was opened"; fi
bus=$(printf '%s' "${DBUS_SESSION_BUS_ADDRESS:-}" | sed -n 's/^unix:\(path\|abstract\)=\([^,;]*\).*/\2/p')
grep -E 'connect\(' "$work/trace" | grep -v ' = -1 ' | grep -v 'X11-unix' |
  grep -vF "sun_path=\"${bus:-/nonexistent}\"" | grep -vF "sun_path=@\"${bus:-/nonexistent}\"" \
  > "$work/connected" || true
if [ -s "$work/connected" ]; then
  cat "$work/connected"; fail "connected to something else"
fi
echo "1 passed, 0 failed"

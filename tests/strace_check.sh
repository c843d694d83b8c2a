#!/bin/sh
# The program opens no file but shared libraries, fonts, locale data and the
# toolkit's own configuration, and connects to nothing but the display:
# traced with strace over a start, one figure and 退出.
# usage: strace_check.sh HANDDRAW_EXECUTABLE
set -u
exe=$1
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  echo "no X display: skipped"
  exit 77
fi
command -v strace >/dev/null || { echo "strace missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'kill "$tracer" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

QT_QPA_PLATFORM=xcb strace -f -qq -e trace=open,openat,socket,connect -o "$work/trace" "$exe" &
tracer=$!
win=$(timeout 15 xdotool search --sync --onlyvisible --name "模拟手工画图 Torvane 2006.11." | head -1)
[ -n "$win" ] || fail "the window did not appear"
xdotool windowsize "$win" 820 560
sleep 0.5
xdotool mousemove --window "$win" 496 508 click 1   # 外射阳光
sleep 3.5
xdotool mousemove --window "$win" 736 508 click 1   # 退出
timeout 30 sh -c "while kill -0 $tracer 2>/dev/null; do sleep 0.1; done" || fail "did not end"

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
# Sockets: local (AF_UNIX) only, and the only connection made is the display.
if grep -E 'socket\(AF_INET' "$work/trace"; then fail "a network socket was opened"; fi
connected=$(grep -E 'connect\(' "$work/trace" | grep -v ' = -1 ' | grep -vc 'X11-unix')
[ "$connected" -eq 0 ] || { grep -E 'connect\(' "$work/trace" | grep -v ' = -1 '; fail "connected to something else"; }
echo "1 passed, 0 failed"

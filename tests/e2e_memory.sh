#!/bin/sh
# Tight memory: with its address space limited to 300 MB, the program draws a
# sun, is enlarged to 4000 x 3000 and 8000 x 8000 (the toolkit cannot get a
# window buffer that large), shrunk again, and still draws, answers and ends
# with status 0 on 退出: no abort, no core dump, no hang.
# usage: e2e_memory.sh HANDDRAW LAYOUT
set -u
HANDDRAW=$1 LAYOUT=$2
# shellcheck source=tests/window_driver.sh
. "$(dirname "$0")/window_driver.sh"
require_display
if ldd "$HANDDRAW" | grep -q libasan; then
  echo "AddressSanitizer reserves more address space than the limit: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'kill $app 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM

# shellcheck disable=SC2016 # $0 is for the inner shell
start_app QT_QPA_PLATFORM=xcb -- sh -c 'ulimit -v 300000 && exec "$0"' "$HANDDRAW"
size_window 820 560
click CmdWsyg
sleep 0.5
xdotool windowsize "$win" 4000 3000
sleep 1.5
xdotool windowsize "$win" 8000 8000
sleep 1.5
kill -0 "$app" 2>/dev/null || fail "the program ended when enlarged"
size_window 820 560
wait_for_pixel 586 66 FFFFFF 30 "the right ray, after the large sizes"
click CmdCls
click CmdExit
wait_exit 10
[ "$status" -eq 0 ] || fail "exit status $status"
echo "1 passed, 0 failed"

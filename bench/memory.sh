#!/bin/sh
# Resident memory of the real program under X: with the scanning sunlight
# drawn at 820 x 560, enlarged to 8000 x 8000, and back at 820 x 560 after 15
# rounds of large resizes (what the C library keeps of freed blocks
# included). Starts its own Xvfb.
# usage: bench/memory.sh [HANDDRAW] [LAYOUT]
set -eu
cd "$(dirname "$0")/.."
HANDDRAW=${1:-build/release/app/handdraw}
LAYOUT=${2:-build/release/tools/handdraw-layout}
# shellcheck source=tests/helpers/xvfb.sh
. tests/helpers/xvfb.sh
# shellcheck source=tests/window_driver.sh
. tests/window_driver.sh
use_own_x_server 1280x1024x24
rss() { awk '/^VmRSS/ { printf "%.1f MB", $2 / 1024 }' "/proc/$app/status"; }

start_app QT_QPA_PLATFORM=xcb
size_window 820 560
click CmdSmyg
wait_for_pixel 490 66 FFFFFF 30 "the beam"
echo "820 x 560, scanning sunlight drawn: $(rss)"
size_window 8000 8000
sleep 1
echo "8000 x 8000:                        $(rss)"
for round in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
  size_window $((3000 + round * 300)) $((2000 + round * 300))
  size_window 820 560
done
sleep 1
echo "820 x 560 after 15 rounds:          $(rss)"
click CmdExit
wait_exit 10

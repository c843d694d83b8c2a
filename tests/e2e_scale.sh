#!/bin/sh
# At a scale factor (QT_SCALE_FACTOR) on a real X display: the sun is drawn at
# device resolution (its core 33 layout pixels across, the right ray one
# layout pixel wide along its whole length), and the photograph is smoothly
# interpolated, not an enlargement of repeated pixels.
# usage: e2e_scale.sh HANDDRAW LAYOUT SCALE
set -u
HANDDRAW=$1 LAYOUT=$2 SCALE=$3
# shellcheck source=tests/window_driver.sh
. "$(dirname "$0")/window_driver.sh"
require_display
work=$(mktemp -d)
trap 'kill $app 2>/dev/null; rm -rf "$work"' EXIT

start_app QT_QPA_PLATFORM=xcb
size_window 820 560
click CmdWsyg
wait_for_pixel 586 66 FFFFFF 30 "the right ray"
sleep 0.3
shot
convert "$work/shot.png" "$work/shot.ppm"
python3 - "$work/shot.ppm" "$SCALE" <<'PY' || fail "not drawn at device resolution"
import math, sys

data = open(sys.argv[1], "rb").read()
scale = float(sys.argv[2])
header = []
pos = 0
while len(header) < 4:  # P6, width, height, maxval
    end = pos
    while data[end] not in b" \t\n":
        end += 1
    if end > pos:
        header.append(data[pos:end])
    pos = end + 1
width, height = int(header[1]), int(header[2])
px = lambda x, y: data[pos + 3 * (y * width + x):pos + 3 * (y * width + x) + 3]

def device_pen(w):
    return max(1, int(math.floor(w * scale + 0.5)))

dev = lambda twips: twips * scale / 15
ok = True
# The core: a run of red as wide as the pen, on the row through its centre
# (the ring may cover its outermost pixel).
row = int(dev(1000))
red = sum(1 for x in range(width) if px(x, row) == b"\xff\x00\x00")
if not device_pen(33) - 2 <= red <= device_pen(33):
    print("core: %d red pixels across, expected %d" % (red, device_pen(33)))
    ok = False
# The right ray: every column along it has the same number of white pixels.
widths = set()
for x in range(int(dev(8700)), int(dev(8950))):
    widths.add(sum(1 for y in range(row - 8, row + 9) if px(x, y) == b"\xff\xff\xff"))
if widths != {device_pen(1)}:
    print("ray widths %s, expected %d" % (sorted(widths), device_pen(1)))
    ok = False
# The photograph below the figures: neighbouring device pixels mostly differ.
same = pairs = 0
for y in range(int(300 * scale), int(420 * scale)):
    for x in range(0, int(790 * scale) - 1, 2):
        same += px(x, y) == px(x + 1, y)
        pairs += 1
if scale > 1 and same * 2 >= pairs:
    print("photograph: %d of %d neighbouring pixels repeat" % (same, pairs))
    ok = False
sys.exit(0 if ok else 1)
PY
click CmdExit
wait_exit 30
[ "$status" -eq 0 ] || fail "exit status $status"
echo "1 passed, 0 failed"

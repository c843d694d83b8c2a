#!/bin/sh
# Takes the README's screenshots of the real program under Xvfb: the window
# as it opens, enlarged, and after each figure (drawn at the real pen pace).
# usage: tools/screenshots.sh [OUTPUT_DIR]   (default docs/screenshots)
set -eu
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
mkdir -p "$out"
sh tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target handdraw >/dev/null

app=""
xvfb_pid=""
trap 'kill $app $xvfb_pid 2>/dev/null || true' EXIT
. tools/xvfb.sh
start_xvfb 1024x768x24 500

build/release/app/handdraw &
app=$!
win=$(timeout 10 xdotool search --sync --onlyvisible --name "模拟手工画图 Torvane 2006.11." | head -1)
sleep 0.5
import -window "$win" "$out/opening.png"
xdotool windowsize "$win" 820 560
sleep 0.5
import -window "$win" "$out/enlarged.png"

# Button centres in pixels (twips / 15).
click() { xdotool mousemove --window "$win" "$1" 508 click 1; }
sketch=396; radiating=496; scanning=576; clear=656

click "$sketch"; sleep 0.9
import -window "$win" "$out/sketch-drawing.png"
sleep 1.6
import -window "$win" "$out/sketch.png"
click "$clear"; click "$radiating"; sleep 3
import -window "$win" "$out/radiating.png"
click "$clear"; click "$scanning"; sleep 1.2
import -window "$win" "$out/scanning-drawing.png"
sleep 7.2
import -window "$win" "$out/scanning.png"
for f in "$out"/*.png; do
  # Smaller files, same pixels.
  convert "$f" -strip -define png:compression-level=9 "$f"
done
echo "screenshots in $out"

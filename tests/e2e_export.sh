#!/bin/sh
# Every format an animation is saved in, opened by a reader that is not the
# program's: webpinfo for WebP, ImageMagick for GIF, FFmpeg's ffprobe and
# decoder for MP4. Each file has the frames and times the choices promise,
# and its last frame is the finished figure as raster-figure draws it.
# usage: e2e_export.sh HANDDRAW RASTER_FIGURE RECORDING_GROUND
set -u
exe=$1 raster=$2 ground=$3
export LANGUAGE=en
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
failures=0
passes=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
record() {
  env -u DISPLAY -u WAYLAND_DISPLAY "$exe" "$@" 2>"$work/err" || fail "handdraw $*: $(cat "$work/err")"
}

# The radiating sun: 381 325 operations, 5 000 a frame at the described
# pace, so 77 frames of drawing after the bare picture: 78 frames, the last
# starting at 77/30 s.
frames=78
last_start_ms=2567   # 77 000/30 ms, rounded

# The finished sun over the still picture, at a ratio: what the last frame
# shows.
expected() {
  "$ground" "$work/ground$1.webp" "$1" && convert "$work/ground$1.webp" "$work/ground$1.png" &&
    "$raster" radiating "$1" "$work/layer$1.png" &&
    convert "$work/ground$1.png" "$work/layer$1.png" -composite "$work/expected$1.png"
}
if ! expected 1 || ! expected 2; then
  fail "no expected picture"
fi

# The pen's pixels of a picture exactly as drawn: both laid over black where
# the layer is drawn, nothing elsewhere.
same_drawing() {
  convert "$1" -alpha off \( "$work/layer$2.png" -alpha extract \) \
    -compose CopyOpacity -composite -compose Over -background black -flatten "$work/pen-a.png" &&
    convert "$work/layer$2.png" -background black -flatten "$work/pen-b.png" &&
    [ "$(compare -metric AE "$work/pen-a.png" "$work/pen-b.png" null: 2>&1)" = 0 ]
}
# The last frame as FFmpeg's decoder shows it, every frame before it
# applied.
last_frame() { ffmpeg -v error -i "$1" -vsync passthrough -update 1 -y "$2"; }
psnr() { compare -metric PSNR "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a == "inf" || a >= b) }'; }

# WebP, every choice at its default: loops for ever, the last frame held 2 s.
record --record radiating "$work/sun.webp"
info=$(webpinfo "$work/sun.webp" 2>&1)
if ! echo "$info" | grep -q "No error detected"; then
  fail "webpinfo finds the WebP damaged: $(echo "$info" | tail -3)"
elif [ "$(echo "$info" | grep -c '^  Duration:')" -ne "$frames" ] ||
  [ "$(echo "$info" | sed -n 's/^  Duration: *//p' | awk '{ s += $1 } END { print s }')" -ne $((last_start_ms + 2000)) ] ||
  ! echo "$info" | grep -q 'Loop count *: 0$' ||
  [ "$(echo "$info" | sed -n 's/^  Duration: *//p' | tail -1)" -ne 2000 ]; then
  fail "WebP frames or times: $(echo "$info" | grep -E 'Canvas|Loop|Number of frames')"
else
  passes=$((passes + 1))
fi

# GIF at twice the size, held half a second, played once.
record --scale 2 --hold 0.5 --once --record radiating "$work/sun.gif"
if ! identify "$work/sun.gif" >/dev/null 2>&1; then
  fail "ImageMagick cannot read the GIF"
else
  size=$(identify -format '%W %H\n' "$work/sun.gif" | sort -u)
  delays=$(identify -format '%T\n' "$work/sun.gif")
  count=$(echo "$delays" | wc -l)
  total=$(echo "$delays" | awk '{ s += $1 } END { print s }')
  # Played once: no loop extension at all.
  loops=$(grep -c NETSCAPE2.0 "$work/sun.gif")
  # Hundredths of a second: the last frame starts at 257 and ends 0.5 s on.
  if [ "$size" != "1600 1100" ] || [ "$count" -ne "$frames" ] || [ "$total" -ne 307 ] ||
    [ "$(echo "$delays" | tail -1)" -ne 50 ] || [ "$loops" -ne 0 ]; then
    fail "GIF: size $size, $count frames, $total/100 s, last $(echo "$delays" | tail -1), loop extensions $loops"
  else
    passes=$((passes + 1))
  fi
  last=$work/gif-last.png
  last_frame "$work/sun.gif" "$last"
  # The pen's colours are the palette's own; the photograph is dithered to
  # the rest of it.
  if ! same_drawing "$last" 2; then
    fail "the GIF's last frame is not the finished sun"
  elif ! at_least "$(psnr "$last" "$work/expected2.png")" 28; then
    fail "the GIF's picture is far from the window's: $(psnr "$last" "$work/expected2.png") dB"
  else
    passes=$((passes + 1))
  fi
fi
# The longest figure, the scanning sunlight, in one megabyte as a GIF.
record --record scanning "$work/scanning.gif"
if [ "$(stat -c %s "$work/scanning.gif")" -gt 1048576 ]; then
  fail "the scanning sunlight as a GIF is $(stat -c %s "$work/scanning.gif") bytes"
else
  passes=$((passes + 1))
fi

# MP4: every frame at 30 a second in a timescale of 30 000, the last one
# lasting the hold; the index before the samples.
record --record radiating "$work/sun.mp4"
probe=$(ffprobe -v error -count_frames -show_entries stream=codec_name,profile,width,height,nb_read_frames,duration,pix_fmt \
  -of default=noprint_wrappers=1 "$work/sun.mp4")
packets=$(ffprobe -v error -show_entries packet=pts,duration -of csv=p=0 "$work/sun.mp4")
want="codec_name=h264
profile=Constrained Baseline
width=800
height=550
pix_fmt=yuv420p
duration=4.566667
nb_read_frames=$frames"
if [ "$probe" != "$want" ]; then
  fail "MP4 as ffprobe reads it: $(echo "$probe" | tr '\n' ' ')"
elif [ "$(echo "$packets" | head -3 | tr '\n' ' ')" != "0,1000 1000,1000 2000,1000 " ] ||
  [ "$(echo "$packets" | tail -1)" != "77000,60000" ]; then
  fail "MP4 times: $(echo "$packets" | sed -n '1,3p;$p' | tr '\n' ' ')"
elif [ "$(head -c 40 "$work/sun.mp4" | od -An -c | tr -d ' \n' | grep -o 'moov')" != moov ]; then
  fail "the MP4's index is not ahead of its samples"
else
  passes=$((passes + 1))
fi
last_frame "$work/sun.mp4" "$work/mp4-last.png"
if ! at_least "$(psnr "$work/mp4-last.png" "$work/expected1.png")" 35; then
  fail "the MP4's last frame is far from the finished sun: $(psnr "$work/mp4-last.png" "$work/expected1.png") dB"
else
  passes=$((passes + 1))
fi

# Several figures, one after another: the sketch's frames, then the sun's.
record --pace 1200000 --record sketch,radiating "$work/both.gif"
if [ "$(identify "$work/both.gif" 2>/dev/null | wc -l)" -lt 3 ]; then
  fail "two figures in one GIF"
else
  last_frame "$work/both.gif" "$work/both-last.png"
  "$raster" sketch,radiating 1 "$work/layer1.png"
  if ! same_drawing "$work/both-last.png" 1; then
    fail "the last frame of sketch,radiating is not both figures"
  elif [ "$(identify -verbose "$work/both.gif" | sed -n 's/^  Iterations: //p' | head -1)" != 0 ]; then
    fail "a GIF loops for ever unless asked to play once"
  else
    passes=$((passes + 1))
  fi
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]

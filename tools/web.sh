#!/bin/sh
# Builds the web edition into build/web/, a folder that any static HTTP
# server serves as the program (and into build/web-test/ the same page with
# the test build of the module, for the web edition's tests):
#
#   sh tools/web.sh
#   python3 -m http.server -d build/web 8000    # then open http://localhost:8000/
#
# Installs what is missing first (Debian's emscripten, fonttools and
# fonts-arphic-gkai00mp among it). The recorder's libraries' source (libwebp,
# giflib, openh264) comes from Debian's source packages, fetched once into
# build/sources/ (tools/build/fetch-source.sh); nothing else is downloaded at build
# or run time.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh web

# Debian's emscripten finds its JavaScript modules where Debian's nodejs keeps
# them; a node from elsewhere needs to be told.
NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export NODE_PATH

objects=build/web-build
out=build/web
for library in libwebp giflib openh264; do
  sh tools/build/fetch-source.sh "$library" "build/sources/$library"
done
emcmake cmake -S . -B "$objects" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DHANDDRAW_WEBP="$PWD/build/sources/libwebp/src" -DHANDDRAW_GIF="$PWD/build/sources/giflib/src" \
  -DHANDDRAW_OPENH264="$PWD/build/sources/openh264/src" >/dev/null
cmake --build "$objects"
# The still picture the recorder draws over, made by the desktop program's
# own painting (the release build's tool, built here if need be).
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build build/release --target recording-ground >/dev/null

rm -rf "$out"
mkdir -p "$out/icons"
# The module carries its WebAssembly inside (see web/CMakeLists.txt).
cp "$objects/web/handdraw.js" "$out/"
# The recorder, loaded only when the viewer saves an animation: its worker,
# a module a format, and the still picture at each size, each fetched only
# when a save asks for it.
mkdir -p "$out/recorder"
cp web/recorder/worker.js "$objects/web/recorder-webp.js" "$objects/web/recorder-gif.js" \
  "$objects/web/recorder-mp4.js" "$out/recorder/"
for scale in 1 2 3; do
  build/release/tools/recording-ground "$out/recorder/recording-ground-$scale.webp" "$scale" 2>/dev/null
done
cp assets/icons/handdraw-32.png assets/icons/handdraw-48.png assets/icons/handdraw-128.png \
  assets/icons/handdraw-256.png assets/icons/handdraw.svg "$out/icons/"

# The page, with the window in its HTML, from the window description.
layout="$objects/layout.json"
node "$objects/web/handdraw-page-layout.js" json >"$layout"
node web/tools/build_page.mjs page "$layout" assets/photo.jpg "$out"

# The labels' regular-script face, the desktop window's own (see
# app/CMakeLists.txt), cut down to the characters the page can show: the
# captions and the page's own texts.
text="$objects/page-text.txt"
cat "$layout" "$out/index.html" "$out/style.css" "$out/main.js" >"$text"
printf ' !"#$%%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\n' >>"$text"
/usr/bin/python3 tools/build/subset_face.py /usr/share/fonts/truetype/arphic-gkai00mp/gkai00mp.ttf \
  "$text" "Handdraw Kai" "$out/kai.woff2" woff2

# The same page with the test build of the module, for the web edition's
# tests and benchmark only.
rm -rf "$out-test"
cp -r "$out" "$out-test"
cp "$objects/web/test/handdraw.js" "$out-test/"

# The service workers, last: each caches its folder's files, as they are.
node web/tools/build_page.mjs worker "$out"
node web/tools/build_page.mjs worker "$out-test"

echo "web edition: $out, $(du -sb "$out" | cut -f1) bytes"

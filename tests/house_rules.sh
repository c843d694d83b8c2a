#!/bin/sh
# The house's layers: each folder includes only from itself and the layers
# beneath it, every include names its folder, nothing beneath the faces
# knows the toolkit or the browser, and the page's scripts import only
# downwards.
#
#   surface/  <  figures/  <  core/  <  recorder/ (libwebp, giflib, openh264)
#   drawing/ (SVG++, AGG: the user's own drawings), beside them, on its own
#     <  platform/ (the desktop's operating-system services: writing files)
#     <  qtface/ (Qt: what the Qt faces share)
#     <  app/ (Qt), saver/ (Qt, X11), web/module/ and web/recorder/ (emscripten)
#
# The window's program (app/main.cpp) starts the screensaver too.
# The tools and benchmarks stand beside the faces; the tests may reach
# every layer, and only the test build of the page's module and the
# benchmarks reach the tests' own helpers.
# usage: house_rules.sh SOURCE_DIR
set -u
cd "$1" || exit 1
failures=0
passes=0
includes=$(mktemp)
trap 'rm -f "$includes"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
problem() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# allowed FOLDER LAYERS...: the folders FOLDER's files (and those of its
# subfolders) may include from.
allowed() {
  folder=$1
  shift
  for file in "$folder"/*.cpp "$folder"/*.hpp "$folder"/*/*.cpp "$folder"/*/*.hpp; do
    [ -f "$file" ] || continue
    # Quoted includes: each names a folder that is allowed.
    sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file" >"$includes"
    while read -r included; do
      case $included in
        */*) ;;
        *) problem "$file includes \"$included\" without its folder"; continue ;;
      esac
      ok=0
      for layer in "$@"; do
        case $included in "$layer"/*) ok=1 ;; esac
      done
      [ "$ok" -eq 1 ] || problem "$file includes $included, outside its layers ($*)"
    done <"$includes"
  done
  passes=$((passes + 1))
}

allowed surface surface
allowed figures figures surface
allowed drawing drawing
allowed core core figures surface
allowed recorder recorder core figures surface
allowed platform platform core figures surface
allowed qtface qtface core figures surface
allowed saver saver qtface core figures surface
allowed app app saver qtface platform recorder core figures surface
allowed tools app platform recorder core figures surface
allowed web/recorder recorder core figures surface
allowed web/module web core figures surface tests
allowed bench bench app platform recorder core figures surface tests
allowed tests tests bench app saver qtface platform recorder core drawing figures surface

# The page's scripts import only downwards: the shared state, then the
# program, then the faces, each on those before it; start.js wires them.
page_layers="state program screen picture timeline extras start"
below=""
for module in $page_layers; do
  file=web/page/scripts/$module.js
  if [ ! -f "$file" ]; then
    problem "$file is missing from the page's layers"
    continue
  fi
  sed -n "s/^import .* from '\.\/\([a-z_]*\)\.js';$/\1/p" "$file" >"$includes"
  while read -r imported; do
    case " $below " in
      *" $imported "*) ;;
      *) problem "$file imports $imported.js, which is not beneath it ($below)" ;;
    esac
  done <"$includes"
  below="$below $module"
done
for file in web/page/scripts/*.js; do
  module=$(basename "$file" .js)
  case " $page_layers " in
    *" $module "*) ;;
    *) problem "$file has no place in the page's layers" ;;
  esac
done
passes=$((passes + 1))

# Only the test build reaches the tests' helpers from the page's module.
if grep -l '#include "tests/' web/module/*.cpp | grep -v test_exports.cpp; then
  problem "the page's shipped module includes the tests' helpers"
fi

# Neither the toolkit nor the browser beneath the faces.
if grep -n -E '#include <(Q[A-Za-z]*|emscripten[^>]*)>' surface/* figures/* drawing/* core/* recorder/* platform/*; then
  problem "a layer beneath the faces includes the toolkit or emscripten"
else
  passes=$((passes + 1))
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]

#!/bin/sh
# The project's static checks: clang-tidy with its default checks over every
# C++ source file (two at a time), clang-format's layout, shellcheck over
# every script, and pyflakes over the Python tools and tests. Prints the
# findings; exits 1 if there are any.
# With --web, ESLint over the web edition's JavaScript instead: the page's
# scripts, the service worker as tools/web.sh built it (build/web/sw.js),
# and the page's tests, tools and benchmarks; it needs the web's packages
# (npm ci --prefix web).
# usage: tools/lint.sh BUILD_DIR   (a build with compile_commands.json)
#        tools/lint.sh --web
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = --web ]; then
  web/node_modules/.bin/eslint --config web/eslint.config.mjs web/page/scripts/*.js web/recorder/*.js build/web/sw.js \
    web/tests/*.mjs web/tools/*.mjs web/bench/*.mjs web/eslint.config.mjs
  echo "eslint: 1 passed, 0 failed"
  exit 0
fi
build=$1
out=$(mktemp)
tidy=$(mktemp)
trap 'rm -f "$out" "$tidy"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
# One file a run, so that the two runs stay busy to the end. A run that
# crashes or cannot compile its file fails the check, rather than leaving
# that file unchecked without a word.
if ! printf '%s\n' surface/*.cpp figures/*.cpp drawing/*.cpp core/*.cpp platform/*.cpp recorder/*.cpp qtface/*.cpp saver/*.cpp \
  app/*.cpp tools/*/*.cpp bench/*.cpp tests/*.cpp tests/helpers/*.cpp |
  xargs -P 2 -n 1 clang-tidy -p "$build" --quiet > "$tidy" 2>/dev/null; then
  echo "clang-tidy: a run crashed or could not compile its file" >> "$out"
fi
grep -E "(warning|error):" "$tidy" >> "$out" || true
# The web edition's sources are compiled only for WebAssembly, so they are
# checked against that toolchain's own headers, where they are installed.
sysroot=/usr/share/emscripten/cache/sysroot
if [ -d "$sysroot" ]; then
  clang-tidy --quiet web/module/*.cpp -- --target=wasm32-unknown-emscripten --sysroot="$sysroot" \
    -std=c++20 -I. -nostdinc++ -isystem "$sysroot/include/c++/v1" -D__EMSCRIPTEN__ \
    -fwasm-exceptions -Wno-deprecated-experimental-coroutine 2>/dev/null |
    grep -E "(warning|error):" >> "$out" || true
fi
clang-format --dry-run surface/*.[ch]pp figures/*.[ch]pp drawing/*.[ch]pp core/*.[ch]pp platform/*.[ch]pp recorder/*.[ch]pp qtface/*.[ch]pp saver/*.[ch]pp \
  app/*.[ch]pp tools/*/*.[ch]pp bench/*.[ch]pp tests/*.[ch]pp tests/helpers/*.[ch]pp web/module/*.[ch]pp web/recorder/*.[ch]pp 2>&1 | grep -E "warning:" >> "$out" || true
shellcheck -x -P . -s sh tools/*.sh tools/*/*.sh tests/*.sh tests/helpers/*.sh bench/*.sh .ci/run >> "$out" 2>&1 || true
# The Python tools and tests, with the system's Python that runs them.
/usr/bin/python3 -m pyflakes tools/build/*.py tests/*.py >> "$out" 2>&1 || true
if [ -s "$out" ]; then
  cat "$out"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"

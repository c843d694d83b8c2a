#!/bin/sh
# The build's own scripts keep their hands off what they did not make:
# fetch-source.sh, given a folder that holds someone else's files, refuses it
# in one line before it fetches or removes anything, and needs no network to
# say so. A folder it made earlier and already fetched into is left as it is.
# A signal ends it at once, with nothing left behind.
# usage: build_scripts.sh SOURCE_DIR
set -u
fetch="$1/tools/build/fetch-source.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
failures=0
passes=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Someone's work, in the folder and in a folder inside it.
mkdir -p "$work/theirs/mywork"
echo precious >"$work/theirs/file"
echo precious >"$work/theirs/mywork/file"
sh "$fetch" giflib "$work/theirs" >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -ne 1 ]; then
  fail "a folder with someone else's files: status $status, expected 1"
elif [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -q "did not make" "$work/err"; then
  fail "a folder with someone else's files: $(cat "$work/err")"
elif [ "$(cat "$work/theirs/file" "$work/theirs/mywork/file")" != "$(printf 'precious\nprecious')" ] ||
  [ "$(ls -A "$work/theirs")" != "$(printf 'file\nmywork')" ]; then
  fail "a folder with someone else's files was changed: $(ls -A "$work/theirs")"
else
  passes=$((passes + 1))
fi

# No folder named at all, an empty name, or a library it does not fetch.
for args in "" "libwebp" "libwebp ''" "zlib \"$work/new\""; do
  eval "sh \"\$fetch\" $args" >/dev/null 2>"$work/err"
  status=$?
  if [ "$status" -eq 2 ] && grep -q '^fetch-source: usage:' "$work/err"; then
    passes=$((passes + 1))
  else
    fail "fetch-source.sh $args: status $status, $(cat "$work/err")"
  fi
done

# A folder of its own, fetched already: nothing to do, nothing touched.
if version=$(dpkg-query -W -f='${Version}' libwebp-dev 2>/dev/null); then
  mkdir -p "$work/ours/src"
  : >"$work/ours/.made-by-fetch-source"
  echo "$version" >"$work/ours/src/.version"
  echo kept >"$work/ours/src/file"
  if sh "$fetch" libwebp "$work/ours" 2>"$work/err" && [ "$(cat "$work/ours/src/file")" = kept ]; then
    passes=$((passes + 1))
  else
    fail "a folder fetched already was fetched again: $(cat "$work/err")"
  fi
fi
# Told to stop (a terminal's Ctrl+C, a hang-up, kill), it stops at once with
# the signal's status, says nothing more, and leaves neither its scratch
# folder nor the step under way behind. The step is an apt-get that hangs.
mkdir -p "$work/bin"
cat >"$work/bin/apt-get" <<'HANG'
#!/bin/sh
echo $$ >"$HANGING/apt.pid"
exec sleep 30
HANG
chmod +x "$work/bin/apt-get"
for case in HUP:129 INT:130 TERM:143; do
  set -- "${case%:*}" "${case#*:}"
  rm -rf "$work/hang" "$work/scratch"
  mkdir -p "$work/hang" "$work/scratch"
  # A shell started in the background ignores INT unless told otherwise.
  HANGING="$work/hang" TMPDIR="$work/scratch" PATH="$work/bin:$PATH" \
    env --default-signal=INT sh "$fetch" giflib "$work/hang/into" >/dev/null 2>"$work/err" &
  script=$!
  tries=0
  until [ -s "$work/hang/apt.pid" ] || [ "$tries" -ge 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  started=$(date +%s)
  kill -s "$1" "$script"
  wait "$script"
  status=$?
  took=$(($(date +%s) - started))
  apt=$(cat "$work/hang/apt.pid" 2>/dev/null)
  if [ "$status" -ne "$2" ] || [ "$took" -gt 5 ] || [ -s "$work/err" ] ||
    [ -n "$(ls -A "$work/scratch")" ] || { [ -n "$apt" ] && kill -0 "$apt" 2>/dev/null; }; then
    fail "SIG$1 during a download: status $status (expected $2) after ${took}s, scratch: $(ls -A "$work/scratch"), said: $(cat "$work/err")"
  else
    passes=$((passes + 1))
  fi
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]

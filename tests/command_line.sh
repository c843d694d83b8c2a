#!/bin/sh
# The command line, case by case: what each call prints, on which stream, and
# its exit status. --help, --version and every usage error need no display:
# a usage error names the argument in one line on standard error, then where
# to read more, and exits with status 2 before anything looks for a display. A file that cannot
# be written, or a platform there is not, is said in one line without the
# usage, with status 1. The toolkit's own options keep working in the forms
# the toolkit takes; other forms, which it would pass over, are refused.
# usage: command_line.sh HANDDRAW
set -u
exe=$1
# The cases below read the program's words in English; the language's own
# cases are at the end.
LANGUAGE=en
export LANGUAGE
unset LC_ALL LC_MESSAGES
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
failures=0
passes=0

# check NAME STATUS STDOUT_PATTERN STDERR_PATTERN DISPLAY_MODE ARGS...
#   DISPLAY_MODE: none (no display at all) or x11 (the suite's X server).
#   STATUS 124: still running after two seconds, so the arguments were taken.
check() {
  name=$1 want_status=$2 want_out=$3 want_err=$4 mode=$5
  shift 5
  if [ "$mode" = none ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 2 "$exe" "$@" >"$work/out" 2>"$work/err"
  else
    [ -n "${DISPLAY:-}" ] || { echo "skip: $name (no X display)"; return; }
    QT_QPA_PLATFORM=xcb timeout 2 "$exe" "$@" >"$work/out" 2>"$work/err"
  fi
  status=$?
  problem=""
  [ "$status" -eq "$want_status" ] || problem="status $status, expected $want_status"
  if [ -n "$want_out" ] && ! grep -qE "$want_out" "$work/out"; then
    problem="$problem; standard output: $(head -c 200 "$work/out")"
  fi
  if [ "$want_err" = empty ]; then
    if grep -qv '^QStandardPaths' "$work/err"; then
      problem="$problem; standard error: $(head -c 300 "$work/err")"
    fi
  elif [ "$want_status" -eq 1 ]; then
    # One line that says what is wrong, and no usage.
    if ! grep -qE -- "$want_err" "$work/err" || [ "$(grep -vc '^QStandardPaths' "$work/err")" -ne 1 ]; then
      problem="$problem; standard error: $(head -c 300 "$work/err")"
    fi
  elif [ -n "$want_err" ] && ! { grep -qE -- "$want_err" "$work/err" &&
    [ "$(sed -n 2p "$work/err")" = "Try 'handdraw --help' for more information." ] &&
    [ "$(wc -l <"$work/err")" -eq 2 ]; }; then
    # A slip: the problem in one line, then where to read more, as GNU
    # programs say it; not the whole usage.
    problem="$problem; standard error: $(head -c 300 "$work/err")"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $name: $problem"
    failures=$((failures + 1))
  else
    passes=$((passes + 1))
  fi
}

check "help"                 0 '^usage: handdraw'          empty none  --help
check "help, short"          0 '^usage: handdraw'          empty none  -h
check "version"              0 '^handdraw 1\.0\.0\.0$'     empty none  --version
check "version among others" 0 '^handdraw 1\.0\.0\.0$'     empty none  -platform xcb --version
check "unknown option"       2 ''  "unknown option '--frobnicate'"         none --frobnicate
check "stray argument"       2 ''  "unexpected argument 'sketch'"          none sketch
check "toolkit option, then unknown" 2 '' "unknown option '--frobnicate'"  none -platform offscreen --frobnicate
check "missing value"        2 ''  "option '-platform' needs a value"      none -platform
check "pace missing"         2 ''  "option '--pace' needs a value"         none --pace
check "pace not a number"    2 ''  "--pace takes a whole number"            none --pace fast
check "pace zero"            2 ''  "--pace takes a whole number"            none --pace 0
check "pace too fast"        2 ''  "--pace takes a whole number"            none --pace=10000001
check "pace with a fraction" 2 ''  "--pace takes a whole number"            none --pace 1.5
check "record what?"         2 ''  "option '--record' needs a figure and a file" none --record sketch
check "record a circle"      2 ''  "--record draws sketch, radiating or scanning, not 'circle'" none --record circle "$work/x.webp"
check "record twice"         2 ''  "option '--record' given twice"          none --record sketch "$work/a.webp" --record scanning "$work/b.webp"
check "record full screen"   2 ''  "--fullscreen does not go with --record" none --fullscreen --record sketch "$work/a.webp"
check "record too slowly"    2 ''  "--pace with --record takes a whole number from 18750" none --pace 1 --record sketch "$work/a.webp"
check "toolkit form, =value" 2 ''  "unknown option '-platform=offscreen'"    none -platform=offscreen
check "toolkit form, --x=v"  2 ''  "unknown option '--display=:99'"          none --display=:99
check "not the toolkit's"    2 ''  "unknown option '-sync'"                  none -sync
check "window id not a number" 2 '' "--window-id takes a window number"    none --window-id twelve
check "window id missing"    2 ''  "option '--window-id' needs a value"     none --window-id
check "root and window id"   2 ''  "give one of --root and --window-id"     none --root --window-id 0x400001
check "screensaver full screen" 2 '' "--root and --window-id do not go with --fullscreen" none --root --fullscreen
check "screensaver pace out of range" 2 '' "--pace takes a whole number from" none --root --pace 0
check "picture only without a screensaver" 2 '' "--picture-only goes only with --root or --window-id" none --picture-only --loop
check "record in a loop"     2 ''  "--record does not go with --loop"       none --loop --record sketch "$work/a.webp"
check "record to no name"     2 ''  "--record needs a file name, not an empty one" none --record scanning ""
check "record to an option"  2 ''  "option '--pace' needs a value"          none --record sketch --pace
check "record two files"     2 ''  "unexpected argument '$work/b.webp'"     none --record sketch "$work/a.webp" "$work/b.webp"
check "an operand alone"     2 ''  "unexpected argument 'x.webp'"           none x.webp
check "record on a platform" 2 ''  "--record draws off screen on its own: it does not go with -platform" none --record sketch "$work/a.webp" -platform minimal
check "loop"                 124 '' empty x11 --loop
check "record where?"        1 ''  "^handdraw: cannot write /proc/x.webp: "  none --record sketch /proc/x.webp
check "record, no folder"    1 ''  "the folder does not exist"               none --record sketch "$work/none/x.webp"
mkfifo "$work/fifo.gif"
check "record to a FIFO"     1 ''  "it is a named pipe \(FIFO\), not a regular file" none --record sketch "$work/fifo.gif"
mkdir "$work/folder.mp4"
check "record to a folder"   1 ''  "it is a folder, not a regular file"      none --record sketch "$work/folder.mp4"
check "record a list"        2 ''  "--record draws sketch, radiating or scanning, not 'sun'" none --record sketch,sun "$work/a.gif"
check "record an empty list" 2 ''  "--record draws sketch, radiating or scanning, not ''" none --record sketch, "$work/a.gif"
check "scale 4"              2 ''  "--scale takes 1, 2 or 3, not '4'"       none --scale 4 --record sketch "$work/a.gif"
check "scale 1.5"            2 ''  "--scale takes 1, 2 or 3, not '1.5'"     none --scale=1.5 --record sketch "$work/a.gif"
check "hold too long"        2 ''  "--hold takes 0 to 60 seconds, not '61'" none --hold 61 --record sketch "$work/a.gif"
check "hold a word"          2 ''  "--hold takes 0 to 60 seconds, not 'long'" none --record sketch "$work/a.gif" --hold long
check "hold negative"        2 ''  "--hold takes 0 to 60 seconds, not '-1'" none --hold=-1 --record sketch "$work/a.gif"
check "hold, a dot alone"    2 ''  "--hold takes 0 to 60 seconds, not '2.'" none --hold 2. --record sketch "$work/a.gif"
# Each option says one thing once: a second one is refused, not "the last
# wins".
check "scale twice"          2 ''  "option '--scale' given twice"           none --scale 2 --scale 3 --record sketch "$work/a.gif"
check "hold twice"           2 ''  "option '--hold' given twice"            none --record sketch "$work/a.gif" --hold 1 --hold=2
check "pace twice"           2 ''  "option '--pace' given twice"            none --pace 100 --pace=100
check "once twice"           2 ''  "option '--once' given twice"            none --once --record sketch "$work/a.gif" --once
check "loop twice"           2 ''  "option '--loop' given twice"            none --loop --loop
check "full screen twice"    2 ''  "option '--fullscreen' given twice"      none --fullscreen --fullscreen
check "picture only twice"   2 ''  "option '--picture-only' given twice"    none --root --picture-only --picture-only
check "hold negative, decimals" 2 '' "--hold takes 0 to 60 seconds, not '-0.5'" none --hold -0.5 --record sketch "$work/a.gif"
check "hold, a minus alone"  2 ''  "--hold takes 0 to 60 seconds, not '-'"  none --hold=- --record sketch "$work/a.gif"
# -0 is zero, as strtod reads it: the finished picture for one frame.
for zero in -0 -0.000; do
  rm -f "$work/zero.gif"
  if env -u DISPLAY "$exe" --pace 10000000 --hold "$zero" --record sketch "$work/zero.gif" 2>"$work/err" &&
    [ "$(head -c 3 "$work/zero.gif")" = GIF ]; then
    passes=$((passes + 1))
  else
    echo "FAIL: --hold $zero is refused: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
done
check "hold, no record"      2 ''  "--hold goes only with --record"        none --hold 2
check "once, no record"      2 ''  "--once goes only with --record"        x11 --once
check "scale, no record"     2 ''  "--scale goes only with --record"       none --scale 2 --loop
# A format the program does not write is refused in one line, before
# anything is drawn or written.
for name in x.png x.webm x "x.gif.txt" ".gif/x"; do
  env -u DISPLAY timeout 2 "$exe" --record sketch "$work/$name" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ] &&
    grep -q "^handdraw: an animation is saved as .webp, .gif or .mp4, not as '.*$name'$" "$work/err" &&
    [ ! -e "$work/$name" ]; then
    passes=$((passes + 1))
  else
    echo "FAIL: record to $name: status $status, $(cat "$work/err")"
    failures=$((failures + 1))
  fi
done
check "unknown platform"     1 ''  "^handdraw: cannot open the window: no platform named 'foo' \(there are: .*xcb"  none -platform foo
check "pace and full screen" 124 ''                        ''    x11   --pace 10000000 --fullscreen
check "toolkit platform"     124 ''                        ''    x11   -platform offscreen
check "toolkit display"      124 ''                        ''    x11   -display "${DISPLAY:-:0}"
check "toolkit option=value" 124 ''                        ''    x11   -style=fusion -reverse
check "toolkit, two dashes"  124 ''                        ''    x11   --platform offscreen --style fusion
check "X11's own"            124 ''                        ''    x11   -title t -visual TrueColor -name n
# What XScreenSaver's settings offer (the pace slider's ends and default,
# the photograph alone), the screensaver takes: it then runs until SIGTERM.
xml=$(dirname "$0")/../packaging/handdraw.xscreensaver.xml
paces=$(sed -n 's/.* low="\([0-9]*\)" high="\([0-9]*\)" default="\([0-9]*\)".*/\1 \2 \3/p' "$xml")
[ -n "$paces" ] || { echo "FAIL: no pace slider in $xml"; failures=$((failures + 1)); }
for pace in $paces; do
  check "the screensaver's settings, pace $pace" 124 '' '' x11 --root --pace "$pace" --picture-only
done
# A recording needs no display, and writes its file, under the name's very
# bytes; "-" writes it to standard output, for a pipe.
name=$(printf 'lat\351n.webp')
if env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --record sketch "$work/$name" 2>"$work/err" &&
  [ "$(head -c 4 "$work/$name")" = RIFF ] && set -- "$work"/*.webp && [ $# -eq 1 ]; then
  passes=$((passes + 1))
else
  echo "FAIL: no recording under a name that is not UTF-8: $(cat "$work/err")"
  failures=$((failures + 1))
fi
if env -u DISPLAY "$exe" --pace 10000000 --record radiating - 2>"$work/err" | cat >"$work/piped.webp" &&
  [ "$(head -c 4 "$work/piped.webp")" = RIFF ]; then
  passes=$((passes + 1))
else
  echo "FAIL: no recording to a pipe: $(cat "$work/err")"
  failures=$((failures + 1))
fi
# The file may stand after the options that follow --record, as in the
# README's example; after --, a file whose name begins with - is a file.
if env -u DISPLAY "$exe" --record sketch,radiating --pace 10000000 --scale 2 --hold 0 "$work/both.gif" \
  2>"$work/err" && [ "$(head -c 6 "$work/both.gif")" = GIF89a ] &&
  (cd "$work" && env -u DISPLAY "$exe" --pace 10000000 --record scanning -- -dash.webp 2>"$work/err") &&
  [ "$(head -c 4 "$work/-dash.webp")" = RIFF ]; then
  passes=$((passes + 1))
else
  echo "FAIL: the file after the options, or after --: $(cat "$work/err")"
  failures=$((failures + 1))
fi
# Standard output that cannot take the animation (a full disk) is said so.
if env -u DISPLAY "$exe" --pace 10000000 --record radiating - >/dev/full 2>"$work/err"; then
  echo "FAIL: a recording to a full standard output reported success"
  failures=$((failures + 1))
elif grep -q '^handdraw: cannot write standard output: the disk is full$' "$work/err"; then
  passes=$((passes + 1))
else
  echo "FAIL: a full standard output: $(cat "$work/err")"
  failures=$((failures + 1))
fi

# A reader that stops early, and a standard output that is closed, are said
# in one line with status 1. The closed one is noticed before anything is
# drawn, and nothing lands in a file the toolkit opened meanwhile.
{ env -u DISPLAY "$exe" --pace 10000000 --record scanning - 2>"$work/err"; echo $? >"$work/status"; } | true
if [ "$(cat "$work/status")" -eq 1 ] &&
  [ "$(cat "$work/err")" = "handdraw: cannot write standard output: the reader closed the pipe" ]; then
  passes=$((passes + 1))
else
  echo "FAIL: a closed pipe: status $(cat "$work/status"), $(cat "$work/err")"
  failures=$((failures + 1))
fi
env -u DISPLAY timeout 2 "$exe" --record sketch - >&- 2>"$work/err"
status=$?
if [ "$status" -eq 1 ] && [ "$(cat "$work/err")" = "handdraw: cannot write standard output: it is closed" ]; then
  passes=$((passes + 1))
else
  echo "FAIL: a closed standard output: status $status, $(cat "$work/err")"
  failures=$((failures + 1))
fi

# --help and the messages follow the reader's language: Chinese, the
# program's own, unless English comes first; the captions never change.
language_case() {
  name=$1 want=$2
  shift 2
  out=$(env -u LANGUAGE -u DISPLAY "$@" "$exe" --help 2>&1 | head -1)
  if [ "$out" = "$want" ]; then
    passes=$((passes + 1))
  else
    echo "FAIL: $name: --help begins '$out', expected '$want'"
    failures=$((failures + 1))
  fi
}
language_case "no locale"         "用法：handdraw [--pace 速度] [--fullscreen] [--loop] [工具包选项...]" -u LANG
language_case "Chinese locale"    "用法：handdraw [--pace 速度] [--fullscreen] [--loop] [工具包选项...]" LANG=zh_CN.UTF-8
language_case "English locale"    "usage: handdraw [--pace OPS] [--fullscreen] [--loop] [TOOLKIT-OPTION...]" LANG=en_US.UTF-8
language_case "English first"     "usage: handdraw [--pace OPS] [--fullscreen] [--loop] [TOOLKIT-OPTION...]" LANGUAGE=en_GB:zh_CN LANG=zh_CN.UTF-8
language_case "LC_MESSAGES"       "usage: handdraw [--pace OPS] [--fullscreen] [--loop] [TOOLKIT-OPTION...]" LC_MESSAGES=en_US.UTF-8
if env -u LANGUAGE LANG=zh_CN.UTF-8 "$exe" --record sketch "$work/fifo.gif" 2>&1 |
  grep -q '^handdraw: 无法写入 .*fifo\.gif：这是一个命名管道（FIFO），不是普通文件$'; then
  passes=$((passes + 1))
else
  echo "FAIL: the reason is not said in Chinese under a Chinese locale"
  failures=$((failures + 1))
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]

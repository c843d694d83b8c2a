# Sourced by the scripts that need an X server of their own.
#
# start_xvfb SCREEN: starts Xvfb with one screen of SCREEN (WxHxDEPTH),
# exports DISPLAY, keeps the server's pid in xvfb_pid and returns once the
# server accepts connections; fails after 5 s without that.
#
# The server picks a free display number itself and says which once it is
# ready (-displayfd), so two servers can never be given the same number: a
# number the caller chose could name a server already running, and the
# script would then talk to that one. It never resets (-noreset): by default
# it does when its last client leaves, and refuses connections meanwhile, so
# a program started just after another ended could not reach it.
# shellcheck disable=SC2034 # xvfb_pid is for the sourcing script
start_xvfb() {
  ready=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$ready" >/dev/null 2>&1 &
  xvfb_pid=$!
  tries=0
  # The number arrives as one line.
  until [ "$(wc -l <"$ready")" -ge 1 ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 50 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      rm -f "$ready"
      echo "$0: Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(cat "$ready")"
  export DISPLAY
  rm -f "$ready"
}

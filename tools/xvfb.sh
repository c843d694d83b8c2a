# Sourced by the scripts that need an X server of their own.
#
# start_xvfb SCREEN BASE: starts Xvfb with one screen of SCREEN (WxHxDEPTH) on
# a display number taken from BASE and the caller's process id, exports
# DISPLAY, keeps the server's pid in xvfb_pid and waits until it answers;
# fails after 5 s without an answer.
# shellcheck disable=SC2034 # xvfb_pid is for the sourcing script
start_xvfb() {
  display=":$(( $$ % 400 + $2 ))"
  Xvfb "$display" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  tries=0
  until xdpyinfo >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 50 ]; then
      echo "$0: Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
}

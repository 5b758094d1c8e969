# Helpers for the shell end-to-end tests, sourced by each: a failure counter and a private
# X server. The X server's files go to $work, a scratch directory the caller makes and removes.

failures=0
# One failed check: said, counted, and the script goes on.
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Ends the script: "<name>: all passed" when nothing failed; exit 1 when something did.
finish() {  # name
  [ "$failures" = 0 ] && echo "$1: all passed"
  exit $((failures > 0))
}

# Starts Xvfb on a display it picks itself (it writes the number to fd 3), so that parallel
# runs do not collide; sets xvfb to its pid and exports DISPLAY. SDL is left to find X.
start_xvfb() {  # [screen size, 1280x1024x24 unless given]
  exec 3<> "$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

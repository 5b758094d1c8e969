#!/bin/bash
# Alt+Enter under a window manager (Xvfb with openbox): the test card's window goes to
# desktop full screen, covering the whole screen with the picture letterboxed at 4:3, and
# comes back to its size with Alt+Enter again; the key never reaches the program.
# With "bare", on an X server without a window manager: whatever full screen looks like
# there, Alt+Enter twice gives the window back at its size with the whole picture in it.
#   window_fullscreen.sh <directory of the test programs> <directory for screenshots> [bare]
set -u
bin=$1
shots=$2
bare=${3:-}
mkdir -p "$shots"
work=$(mktemp -d)
source "$(dirname "$0")/../support/e2e.sh"

cleanup() {
  [ -n "${card:-}" ] && kill "$card" 2>/dev/null
  stop_x
}
trap cleanup EXIT

start_xvfb
[ -n "$bare" ] || start_openbox

"$bin/window_card" graphics "$work/ref.png" >"$work/log.txt" 2>"$work/err.txt" &
card=$!
for _ in $(seq 100); do grep -q '^ready' "$work/log.txt" && break; sleep 0.1; done
find_window '^window_card$' 60
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"

# X Y WIDTH HEIGHT of the window's inside, on the screen (the window manager's frame
# around it is its parent, so the position is read as the screen has it).
geometry() {
  local info
  info=$(xwininfo -id "$wid")
  X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  WIDTH=$(awk '/Width:/ {print $NF}' <<<"$info")
  HEIGHT=$(awk '/Height:/ {print $NF}' <<<"$info")
}
# Waits until the window's size is $1 x $2 (at most 10 s).
wait_size() {
  for _ in $(seq 100); do
    geometry
    [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
shot_and_compare() {  # name
  local out
  for _ in 1 2 3 4 5; do
    sleep 0.3
    "$bin/window_x11" shot "$shots/$1.png"
    out=$("$bin/window_compare" "$shots/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$work/ref.png") && break
  done
  echo "$1: $out"
  "$bin/window_compare" "$shots/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$work/ref.png" >/dev/null ||
    fail "$1 does not show the card"
}

geometry
width=$WIDTH height=$HEIGHT
[ "$width" -lt 1280 ] || fail "the window starts as large as the screen (${width}x$height)"
shot_and_compare windowed

xdotool key alt+Return
if [ -n "$bare" ]; then
  sleep 1
  geometry
  echo "full screen without a window manager: ${WIDTH}x$HEIGHT at $X,$Y"
else
  wait_size 1280 1024 || fail "Alt+Enter: the window is ${WIDTH}x$HEIGHT, not 1280x1024"
  [ "$X" = 0 ] && [ "$Y" = 0 ] || fail "Alt+Enter: the window is at $X,$Y, not 0,0"
  xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
    fail "Alt+Enter: not in the full-screen state: $(xprop -id "$wid" _NET_WM_STATE)"
  # 1280x1024 letterboxed: 1280x960 with bars of 32 rows above and below.
  shot_and_compare fullscreen
fi

xdotool key alt+Return
wait_size "$width" "$height" || fail "Alt+Enter again: ${WIDTH}x$HEIGHT, not ${width}x$height"
if [ -z "$bare" ]; then
  xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN &&
    fail "Alt+Enter again: still in the full-screen state"
fi
shot_and_compare windowed_again

# The program saw none of it; an ordinary key still arrives.
xdotool key a
for _ in $(seq 50); do grep -q '^key' "$work/log.txt" && break; sleep 0.1; done
got=$(grep -E '^(key|break)' "$work/log.txt")
[ "$got" = "key 0061 shift 0" ] || fail "keys the program got: $got"

[ -s "$work/err.txt" ] && { echo "card's stderr:"; cat "$work/err.txt"; }
echo "screenshots in $shots"
finish "window full screen${bare:+ without a window manager}"

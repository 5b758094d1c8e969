#!/bin/bash
# End to end in a real SDL window under Xvfb: the test card's screenshot against its
# headless rendering (at the window's first size and letterboxed after a resize), keys and
# clicks sent with xdotool and logged by the card, a child program run in between, the
# sharpness of the scaling at 1280x960, ending in text mode, and closing the window.
# With the probe program, it also runs that through the real start-up in a window.
#   window_e2e.sh <directory of the test programs> <directory for screenshots> [probe]
set -u
bin=$1
shots=$2
probe=${3:-}
mkdir -p "$shots"
work=$(mktemp -d)
source "$(dirname "$0")/../support/e2e.sh"

cleanup() {
  [ -n "${card:-}" ] && kill "$card" 2>/dev/null
  stop_x
}
trap cleanup EXIT

start_xvfb

# Waits until the card's log holds a line matching $2 (at most 10 s).
wait_for() {
  for _ in $(seq 100); do grep -q -- "$2" "$1" && return 0; sleep 0.1; done
  fail "no '$2' in $1"; cat "$1"; return 1
}

start_card() {  # mode
  "$bin/window_card" "$1" "$work/ref_$1.png" >"$work/log_$1.txt" 2>"$work/err_$1.txt" &
  card=$!
  wait_for "$work/log_$1.txt" '^ready' || return 1
  find_window '^window_card$' 60
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
  xdotool windowfocus --sync "$wid"
}

shot() {  # name: a screenshot of the whole screen, kept for looking at
  sleep 0.3
  "$bin/window_x11" shot "$shots/$1.png"
}

compare() {  # name reference expected-result
  local out result
  out=$("$bin/window_compare" "$shots/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$2")
  result=$?
  echo "$1 against $(basename "$2"): $out"
  [ "$result" = "$3" ] || fail "$1 compared with $(basename "$2") gave $result, not $3"
}

# Takes the screenshot again while the window may still be catching up (a loaded machine),
# then compares.
shot_and_compare() {  # name reference
  for _ in 1 2 3 4 5; do
    shot "$1"
    "$bin/window_compare" "$shots/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$2" >/dev/null && break
    sleep 0.5
  done
  compare "$1" "$2" 0
}

# Waits until the card's log holds at least $3 lines matching $2.
wait_count() {
  for _ in $(seq 100); do
    [ "$(grep -cE -- "$2" "$1")" -ge "$3" ] && return 0
    sleep 0.1
  done
}

pixel() {  # name x y (window coordinates)
  "$bin/window_compare" --pixel "$shots/$1.png" $((X + $2)) $((Y + $3))
}

# --- Graphics card -------------------------------------------------------------------
start_card graphics
"$bin/window_card" text "$work/ref_text.png" --no-window || fail "no text reference"
[ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "window is ${WIDTH}x$HEIGHT, not 640x480"
shot_and_compare graphics "$work/ref_graphics.png"
compare graphics "$work/ref_text.png" 1   # the comparison tells cards apart

# Keys: ordinary, shifted, Shift-TAB, Alt+letter, Ctrl-C, function keys, cursor key,
# a character of the code page outside ASCII, ENTER; each must arrive exactly once.
xdotool key --delay 30 a A shift+Tab alt+x ctrl+c F5 shift+F5 Up eacute Return
xdotool mousemove --window "$wid" 100 50
wait_count "$work/log_graphics.txt" '^mouse 100 36 0$' 1
xdotool mousemove --window "$wid" 320 240
wait_count "$work/log_graphics.txt" '^mouse 320 175 0$' 1
xdotool click 1 click 3 click 2
expected_keys="key 0061 shift 0
key 0041 shift 1
key 0F00 shift 1
key 2D00 shift 0
break
key 3F00 shift 0
key 5800 shift 1
key 4800 shift 0
key 0082 shift 0
key 000D shift 0"
expected_mouse="mouse 100 36 0
mouse 320 175 0
mouse 320 175 1
mouse 320 175 0
mouse 320 175 2
mouse 320 175 0
mouse 320 175 4
mouse 320 175 0"
wait_count "$work/log_graphics.txt" '^(key|break)' 10
wait_count "$work/log_graphics.txt" '^mouse 320 175 4$' 1
sleep 0.3
got_keys=$(grep -E '^(key|break)' "$work/log_graphics.txt")
[ "$got_keys" = "$expected_keys" ] || fail "keys: got
$got_keys"
got_mouse=$(sed -n '/^mouse 100 36 0$/,$p' "$work/log_graphics.txt" | grep '^mouse')
[ "$got_mouse" = "$expected_mouse" ] || fail "mouse: got
$got_mouse"

# A child program: the window steps aside and comes back in full.
xdotool key s
wait_for "$work/log_graphics.txt" '^resumed 0'
xdotool windowfocus --sync "$wid"
shot_and_compare graphics_resumed "$work/ref_graphics.png"

# Resized to a wide window: letterboxed at 4:3 with black bars.
xdotool windowmove --sync "$wid" 0 0
xdotool windowsize --sync "$wid" 1000 600
eval "$(xdotool getwindowgeometry --shell "$wid")"
shot_and_compare graphics_wide "$work/ref_graphics.png"

# The pointer, shown, is composited at the mouse position: screen pixel (322, 180) lies
# inside the white arrow whose tip is at (320, 175).
xdotool key m
xdotool mousemove --window "$wid" 500 300
for _ in 1 2 3 4 5; do
  shot graphics_pointer
  [ "$(pixel graphics_pointer 503 309)" = "255 255 255" ] && break
done
# window x = 100 + 322 * 800 / 640, y = 180 * 600 / 350
[ "$(pixel graphics_pointer 503 309)" = "255 255 255" ] || fail "no pointer: $(pixel graphics_pointer 503 309)"
compare graphics_pointer "$work/ref_graphics.png" 0   # the arrow is small

# At 1280x960 each screen column is two window columns, each screen row two or three
# window rows with one blended row at most between two: read along the card's fine lines.
xdotool windowsize --sync "$wid" 1280 960
eval "$(xdotool getwindowgeometry --shell "$wid")"
shot_and_compare graphics_1280x960 "$work/ref_graphics.png"
got=$("$bin/window_compare" --stripes "$shots/graphics_1280x960.png" "$X" "$Y" "$WIDTH" "$HEIGHT" \
      columns 40 199 300)
[ "$got" = "lines 158 shown 2..2 pure 2..2 blended 0" ] || fail "columns at 1280x960: $got"
got=$("$bin/window_compare" --stripes "$shots/graphics_1280x960.png" "$X" "$Y" "$WIDTH" "$HEIGHT" \
      rows 250 339 480)
[[ "$got" =~ ^lines\ 88\ shown\ [23]\.\.[23]\ pure\ [12]\.\.[23]\ blended\ [01]$ ]] ||
  fail "rows at 1280x960: $got"
echo "fine lines at 1280x960: $got"

# Ending in text mode: the screen down to the cursor, then the message.
xdotool key q
wait "$card"
status=$?
card=
[ "$status" = 0 ] || fail "card ended with $status"
[ "$(tail -2 "$work/log_graphics.txt")" = "Card closed.
bye" ] || fail "end of output: $(tail -3 "$work/log_graphics.txt")"

# --- Text card -----------------------------------------------------------------------
start_card text
shot_and_compare text "$work/ref_text.png"
xdotool mousemove --window "$wid" 320 240
wait_count "$work/log_text.txt" '^mouse 40 12 0$' 1
xdotool click 1
xdotool mousemove --window "$wid" 639 479
wait_count "$work/log_text.txt" '^mouse 79 24 0$' 1
got_mouse=$(grep '^mouse' "$work/log_text.txt" | tail -4)
[ "$got_mouse" = "mouse 40 12 0
mouse 40 12 1
mouse 40 12 0
mouse 79 24 0" ] || fail "text mouse: got
$got_mouse"

# Closing the window ends the program like a hang-up.
"$bin/window_x11" close "$wid"
wait "$card"
status=$?
card=
[ "$status" = 129 ] || fail "closing the window ended with $status, not 129"
grep -q 'bye' "$work/log_text.txt" && fail "closing printed the end message"

# --- The probe through the start-up (PC_DISPLAY=window) ---------------------------------
if [ -n "$probe" ]; then
  PC_DISPLAY=window "$probe" >"$work/log_probe.txt" 2>"$work/err_probe.txt" &
  card=$!
  find_window '^probe$' 60
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool windowfocus --sync "$wid"
  xdotool mousemove --window "$wid" 4 7  # cell (0, 0), where the headless mouse starts
  "$bin/probe_png" "$work/ref_probe.png"
  shot_and_compare probe "$work/ref_probe.png"
  # F5, then the pointer to cell (40, 12): window point (324, 175 * 480 / 350).
  xdotool key F5
  xdotool mousemove --window "$wid" 324 240
  "$bin/probe_png" "$work/ref_probe_input.png" key=3F00 mouse=40,12
  shot_and_compare probe_input "$work/ref_probe_input.png"
  xdotool key F10
  wait "$card"
  status=$?
  card=
  [ "$status" = 0 ] || fail "probe ended with $status"
  [ "$(cat "$work/log_probe.txt")" = "Probe ended." ] || fail "probe printed: $(cat "$work/log_probe.txt")"
  [ -s "$work/err_probe.txt" ] && { echo "probe's stderr:"; cat "$work/err_probe.txt"; }
fi

[ -s "$work/err_graphics.txt" ] && { echo "card's stderr:"; cat "$work/err_graphics.txt"; }
echo "screenshots in $shots"
finish "window end-to-end"

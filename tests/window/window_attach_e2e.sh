#!/bin/bash
# End to end under Xvfb: a stand-in PC program run as a child of a window shows in that
# window. The probe (the parent, in a window) runs the attach card (F2): its graphics card
# and, after a key, its text screen must match their headless renderings, in the one
# window there is; its keys arrive; the probe's own screen comes back when it ends.
# Then the card again, and the window closed while it shows: both end. With the song
# menu, the same with the card as its player (PULS).
#   window_attach_e2e.sh <directory of the test tools> <probe> <attach card> <screenshots>
#                        [<songpick> <song generator>]
set -u
bin=$1
probe=$2
card=$3
shots=$4
songpick=${5:-}
generator=${6:-}
mkdir -p "$shots"
work=$(mktemp -d)
source "$(dirname "$0")/../support/e2e.sh"

cleanup() {
  [ -n "${parent:-}" ] && kill "$parent" 2>/dev/null
  stop_x
}
trap cleanup EXIT

start_xvfb

wait_count() {  # file pattern count: at least count lines match (at most 10 s)
  for _ in $(seq 100); do
    [ "$(grep -cE -- "$2" "$1" 2>/dev/null)" -ge "$3" ] && return 0
    sleep 0.1
  done
  fail "fewer than $3 lines '$2' in $1"; cat "$1"; return 1
}

shot() { sleep 0.3; "$bin/window_x11" shot "$shots/$1.png"; }

shot_and_compare() {  # name reference
  local out
  for _ in 1 2 3 4 5; do
    shot "$1"
    out=$("$bin/window_compare" "$shots/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$2") && break
    sleep 0.5
  done
  echo "$1 against $(basename "$2"): $out"
  "$bin/window_compare" "$shots/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$2" >/dev/null ||
    fail "$1 does not match $(basename "$2")"
}

# Closes the window while the card shows and checks that both the parent ($parent, whose
# stderr is in $work/NAME.err) and the card (the last pid in its log) end.
close_while_card_shows() {  # card log, parent's name (probe|menu)
  local child
  child=$(grep '^pid ' "$1" | tail -1 | cut -d' ' -f2)
  "$bin/window_x11" close "$wid"
  for _ in $(seq 50); do kill -0 "$parent" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$parent" 2>/dev/null && fail "the $2 is still running after the window's close"
  wait "$parent"
  echo "$2 ended with status $?"
  parent=
  [ -n "$child" ] && [ -d "/proc/$child" ] && ! grep -q '^State:.*Z' "/proc/$child/status" &&
    fail "the card is still running after the $2's window closed"
  [ -s "$work/$2.err" ] && { echo "$2's stderr:"; cat "$work/$2.err"; }
}

visible_windows() { xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l; }

"$bin/attach_card_png" "$work/ref_graphics.png" || fail "no graphics reference"
"$bin/attach_card_png" "$work/ref_text.png" 6B || fail "no text reference"

export ATTACH_CARD_LOG="$work/card.log"
PC_DISPLAY=window PROBE_CHILD="$card" "$probe" >"$work/probe.out" 2>"$work/probe.err" &
parent=$!
find_window '^probe$' 60
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
xdotool windowfocus --sync "$wid"
sleep 0.5

# --- The card in the probe's window, graphics then text --------------------------------
xdotool key F2
wait_count "$work/card.log" '^graphics$' 1
shot_and_compare attached_graphics "$work/ref_graphics.png"
[ "$(visible_windows)" = 1 ] || fail "$(visible_windows) windows, not one"
xdotool key k
wait_count "$work/card.log" '^text$' 1
grep -q '^key 006B$' "$work/card.log" || fail "the card did not get k: $(cat "$work/card.log")"
shot_and_compare attached_text "$work/ref_text.png"
xdotool key x
wait_count "$work/card.log" '^key 0078$' 1
# The probe's card again, telling how the child ended.
sleep 0.5
shot probe_back
"$bin/window_compare" "$shots/probe_back.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$work/ref_text.png" \
  >/dev/null && fail "the card's screen stayed after it ended"
kill -0 "$parent" 2>/dev/null || fail "the probe ended with its child"

# --- Closing the window while the card shows ends both ---------------------------------
xdotool key F2
wait_count "$work/card.log" '^graphics$' 2
close_while_card_shows "$work/card.log" probe

# --- The song menu with the card as its player ----------------------------------------
if [ -n "$songpick" ]; then
  mkdir -p "$work/songs" "$work/bin"
  python3 "$generator" "$work/songs" >/dev/null
  # The card takes no song name (the start-up would take it for a directory).
  printf '#!/bin/sh\nexec "%s"\n' "$card" >"$work/bin/PULS"
  chmod +x "$work/bin/PULS"
  export ATTACH_CARD_LOG="$work/menu_card.log" SDL_AUDIODRIVER=dummy
  (cd "$work/songs" && PATH="$work/bin:$PATH" PC_DISPLAY=window exec "$songpick") \
    >"$work/menu.out" 2>"$work/menu.err" &
  parent=$!
  find_window '^songpick$' 60
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  sleep 0.5
  shot menu
  # ENTER shows the song's facts, a key plays it.
  keys Return
  sleep 1
  keys space
  wait_count "$work/menu_card.log" '^graphics$' 1
  shot_and_compare menu_graphics "$work/ref_graphics.png"
  [ "$(visible_windows)" = 1 ] || fail "$(visible_windows) windows with the menu, not one"
  keys k
  wait_count "$work/menu_card.log" '^text$' 1
  shot_and_compare menu_text "$work/ref_text.png"
  keys x
  wait_count "$work/menu_card.log" '^key 0078$' 1
  sleep 1
  shot menu_back
  "$bin/window_compare" "$shots/menu_back.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$work/ref_text.png" \
    >/dev/null && fail "the card's screen stayed after it ended in the menu"
  kill -0 "$parent" 2>/dev/null || fail "the menu ended with its player"
  keys Return
  sleep 1
  keys space
  wait_count "$work/menu_card.log" '^graphics$' 2
  close_while_card_shows "$work/menu_card.log" menu
fi
finish window_attach_e2e

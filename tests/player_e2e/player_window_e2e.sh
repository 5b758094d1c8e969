#!/bin/bash
# End to end under Xvfb: the song menu in a window plays a generated song through our
# puls, whose screen shows inside the window (on its terminal screen): the header's bar,
# the channel view moving; q typed at the window stops it and the menu comes back, and
# so does the keyboard's media Stop key. A song puls cannot play leaves its message in the window with the hint until a key.
#   player_window_e2e.sh <songpick> <puls> <song generator> <directory for screenshots>
set -u
songpick=$1
puls=$2
generator=$3
shots=$4
mkdir -p "$shots"
work=$(mktemp -d)
source "$(dirname "$0")/../support/e2e.sh"

cleanup() {
  [ -n "${menu:-}" ] && { pkill -P "$menu"; kill "$menu"; } 2>/dev/null
  stop_x
}
trap cleanup EXIT

start_xvfb
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0

mkdir -p "$work/songs" "$work/bin"
python3 "$generator" "$work/songs" --count 2 >/dev/null
cp "$puls" "$work/bin/puls"

start_menu() {  # songs directory
  (cd "$1" && PATH="$work/bin:$PATH" PC_DISPLAY=window "$songpick" \
    >"$work/menu.log" 2>&1; echo "EXIT=$?" >>"$work/menu.log") &
  menu=$!
  find_window '.' || { fail "no window"; cat "$work/menu.log"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
}

menu_shown() {  # name: the desktop's dark blue
  [ "$(screen_pixel "$1" 4 4)" = "0,0,85" ] || fail "$1: no menu (desktop $(screen_pixel "$1" 4 4))"
}
player_running() { pgrep -f "$work/bin/puls" >/dev/null; }

# --- A song plays inside the window ---------------------------------------------------
start_menu "$work/songs"
still_shot menu
menu_shown menu
keys Return
sleep 1
keys space
for _ in $(seq 50); do player_running && break; sleep 0.1; done
player_running || fail "puls did not start"
sleep 1.5
snap playing
sleep 0.7
snap playing_later
# The header's bar: white on blue along row 0; the channel view's bars in light green.
[ "$(colour_count playing 0 1 '#0000AA')" -gt 5000 ] || fail "no header bar in the window"
[ "$(colour_count playing 0 1 '#FFFFFF')" -gt 200 ] || fail "no title in the header bar"
[ "$(colour_count playing 7 12 '#55FF55')" -gt 500 ] || fail "no channel bars"
[ "$(rows_sum playing 7 12)" != "$(rows_sum playing_later 7 12)" ] || fail "the channel view did not move"
# The pattern view (t) above the three displays: the playing row on blue in the middle of
# the ten rows below its header, row 13; the song's rows scroll past it.
keys t
sleep 0.7
snap pattern
sleep 0.5
snap pattern_later
[ "$(colour_count pattern 13 14 '#0000AA')" -gt 3000 ] || fail "no playing row in the pattern view"
[ "$(colour_count pattern 12 13 '#0000AA')" -lt 100 ] || fail "the row above the playing row is highlighted"
[ "$(rows_sum pattern 8 13)" != "$(rows_sum pattern_later 8 13)" ] || fail "the pattern view did not scroll"
keys q
for _ in $(seq 50); do player_running || break; sleep 0.1; done
player_running && fail "q did not end the player"
still_shot after_song
menu_shown after_song

# The media keys reach the player in the menu's window: Stop ends the song.
keys Return
sleep 1
keys space
for _ in $(seq 50); do player_running && break; sleep 0.1; done
player_running || fail "puls did not start again"
sleep 1
keys XF86AudioStop
for _ in $(seq 50); do player_running || break; sleep 0.1; done
player_running && fail "the media Stop key did not end the player"
still_shot after_media_stop
menu_shown after_media_stop

# --- A song puls cannot play: its message and the hint, until a key --------------------
keys Tab Tab Return  # Quit
wait "$menu"
grep -q "EXIT=0" "$work/menu.log" || fail "the menu did not end with 0: $(cat "$work/menu.log")"
menu=""
mkdir -p "$work/broken"
printf 'no module here\n%.0s' $(seq 40) >"$work/broken/broken.mod"
start_menu "$work/broken"
still_shot broken_menu
keys Return
sleep 1
keys space
sleep 1.5
still_shot failed
[ "$(screen_pixel failed 4 4)" = "0,0,0" ] || fail "the menu came back before a key"
[ "$(colour_count failed 0 3 '#AAAAAA')" -gt 300 ] || fail "no message and hint"
keys x
still_shot after_failure
menu_shown after_failure

keys Tab Tab Return
wait "$menu"
menu=""
finish player_window_e2e

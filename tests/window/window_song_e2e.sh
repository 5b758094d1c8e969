#!/bin/bash
# End to end under Xvfb: the song menu in a window plays a song through a stand-in PULS
# (a line of its own in colour, then progress twice a second until q). The player's screen shows inside the window, which stays; q
# typed at the window reaches the player; the menu comes back. A player that fails
# leaves its screen with the hint until a key. Closing the window during a song ends
# the player, then the menu as Quit does (0 and its notice); SIGTERM to the menu ends
# both too (143).
#   window_song_e2e.sh <songpick> <window_x11> <song generator> <directory for screenshots>
set -u
songpick=$1
x11=$2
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
python3 "$generator" "$work/songs" >/dev/null
cat >"$work/bin/PULS" <<EOF
#!/bin/sh
echo "\$\$ \$1" >>"$work/player.log"
printf '\033[1;33mPULS stand-in\033[0m plays \033[1;36m%s\033[0m\n' "\$1"
if [ -e "$work/fail" ]; then echo "No sound device."; exit 3; fi
# Progress twice a second until q, as a player shows it.
stty raw -echo min 0 time 5
t=0
while :; do
  printf '\rPlaying %s  %d.%d s ' "\$1" \$((t / 2)) \$((t % 2 * 5))
  key=\$(dd bs=1 count=1 2>/dev/null)
  [ "\$key" = q ] && break
  t=\$((t + 1))
done
stty sane
printf '\r\n'
EOF
chmod +x "$work/bin/PULS"

# Starts the menu in the songs directory (the subshell's pid in $menu) and finds its window.
start_menu() {
  (cd "$work/songs" && PATH="$work/bin:$PATH" PC_DISPLAY=window "$songpick" \
    >"$work/menu.log" 2>&1; echo "EXIT=$?" >>"$work/menu.log") &
  menu=$!
  find_window '.' || { fail "no window"; cat "$work/menu.log"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
}
start_menu

players() { [ -e "$work/player.log" ] && wc -l <"$work/player.log" || echo 0; }
wait_players() {  # count
  for _ in $(seq 100); do [ "$(players)" -ge "$1" ] && return 0; sleep 0.1; done
  fail "the player did not start ($1)"
}
menu_shown() {  # name: the desktop's dark blue and the highlighted first slot
  [ "$(screen_pixel "$1" 4 4)" = "0,0,85" ] || fail "$1: no menu (desktop $(screen_pixel "$1" 4 4))"
}
visible() { xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$wid"; }

still_shot menu
menu_shown menu

# --- A song plays inside the window --------------------------------------------------
keys Return
sleep 1
keys space
wait_players 1
sleep 2
snap playing
visible || fail "the window hid while the player ran"
# The stand-in's yellow line on row 0, the song name in light cyan, the player's own
# progress in light grey below; the desktop is gone.
[ "$(colour_count playing 0 1 '#FFFF55')" -gt 100 ] || fail "no yellow player line"
[ "$(colour_count playing 0 1 '#55FFFF')" -gt 50 ] || fail "no song name"
[ "$(colour_count playing 1 25 '#AAAAAA')" -gt 300 ] || fail "no player output"
[ "$(screen_pixel playing 4 4)" = "0,0,0" ] || fail "the menu still shows: $(screen_pixel playing 4 4)"
pid=$(awk 'NR==1 {print $1}' "$work/player.log")
keys q
for _ in $(seq 50); do alive "$pid" || break; sleep 0.1; done
alive "$pid" && fail "q did not end the player"
still_shot after_song
menu_shown after_song

# --- A player that fails: its screen, the hint, a key --------------------------------
touch "$work/fail"
keys Return
sleep 1
keys space
wait_players 2
still_shot failed
[ "$(colour_count failed 0 1 '#FFFF55')" -gt 100 ] || fail "the failed player's line is gone"
# "No sound device." on row 1, the hint on row 2.
[ "$(colour_count failed 2 3 '#AAAAAA')" -gt 300 ] || fail "no hint under the player's output"
[ "$(screen_pixel failed 4 4)" = "0,0,0" ] || fail "the menu came back before a key"
keys x
still_shot after_failure
menu_shown after_failure
rm "$work/fail"

# --- Closing the window during a song ----------------------------------------------
keys Return
sleep 1
keys space
wait_players 3
sleep 1
pid=$(awk 'NR==3 {print $1}' "$work/player.log")
"$x11" close "$wid"
for _ in $(seq 50); do grep -q '^EXIT=' "$work/menu.log" && break; sleep 0.1; done
grep -q '^EXIT=0$' "$work/menu.log" || fail "closing the window: $(cat "$work/menu.log")"
grep -qF 'Songpick song menu - Copyright (C) 2026 the Songpick developers' "$work/menu.log" ||
  fail "closing the window left no notice"
alive "$pid" && fail "the player outlived the window"
menu=

# --- The menu ended by a signal during a song: the player ends with it ----------------
start_menu
still_shot menu_again
menu_shown menu_again
keys Return
sleep 1
keys space
wait_players 4
sleep 1
pid=$(awk 'NR==4 {print $1}' "$work/player.log")
kill -TERM "$(pgrep -P "$menu" -x "$(basename "$songpick")")"
for _ in $(seq 50); do grep -q '^EXIT=' "$work/menu.log" && break; sleep 0.1; done
grep -q '^EXIT=143$' "$work/menu.log" || fail "SIGTERM: $(cat "$work/menu.log")"
for _ in $(seq 50); do alive "$pid" || break; sleep 0.1; done
alive "$pid" && fail "the player outlived the menu"
menu=

echo "screenshots in $shots"
finish "window song end-to-end"

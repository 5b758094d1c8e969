#!/bin/bash
# End to end under Xvfb: the song menu in a window plays a generated song through our
# puls, whose screen shows inside the window (on its terminal screen): the header's bar,
# the channel view moving; q typed at the window stops it and the menu comes back. A
# song puls cannot play leaves its message in the window with the hint until a key.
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
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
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
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '.' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { fail "no window"; cat "$work/menu.log"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
}

shot() {  # name: once the window has stopped changing
  local path="$shots/$1.png"
  for _ in $(seq 40); do
    sleep 0.25
    import -window "$wid" "$path.new.png" 2>/dev/null
    if [ -e "$path" ] && cmp -s "$path" "$path.new.png"; then break; fi
    mv "$path.new.png" "$path"
  done
  rm -f "$path.new.png"
}
snap() { import -window "$wid" "$shots/$1.png" 2>/dev/null; }
pixel() {  # name x y (640x350 coordinates): "r,g,b"
  local sx=$(($2 * WIDTH / 640)) sy=$(($3 * HEIGHT / 350))
  convert "$shots/$1.png" -format "%[fx:int(255*p{$sx,$sy}.r)],%[fx:int(255*p{$sx,$sy}.g)],%[fx:int(255*p{$sx,$sy}.b)]" info:
}
count() {  # name first-row end-row #RRGGBB: pixels of that colour in those text rows
  local y0=$(($2 * 14 * HEIGHT / 350)) y1=$(($3 * 14 * HEIGHT / 350))
  convert "$shots/$1.png" -crop "${WIDTH}x$((y1 - y0))+0+$y0" +repage -fill black +opaque "$4" \
    -fill white -opaque "$4" -format '%[fx:int(mean*w*h+0.5)]' info:
}
rows() {  # name first-row end-row: the picture of those rows, as a checksum
  local y0=$(($2 * 14 * HEIGHT / 350)) y1=$(($3 * 14 * HEIGHT / 350))
  convert "$shots/$1.png" -crop "${WIDTH}x$((y1 - y0))+0+$y0" +repage rgb:- | md5sum
}
keys() { xdotool windowfocus --sync "$wid" key --delay 50 "$@"; }
menu_shown() {  # name: the desktop's dark blue
  [ "$(pixel "$1" 4 4)" = "0,0,85" ] || fail "$1: no menu (desktop $(pixel "$1" 4 4))"
}
player_running() { pgrep -f "$work/bin/puls" >/dev/null; }

# --- A song plays inside the window ---------------------------------------------------
start_menu "$work/songs"
shot menu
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
[ "$(count playing 0 1 '#0000AA')" -gt 5000 ] || fail "no header bar in the window"
[ "$(count playing 0 1 '#FFFFFF')" -gt 200 ] || fail "no title in the header bar"
[ "$(count playing 7 12 '#55FF55')" -gt 500 ] || fail "no channel bars"
[ "$(rows playing 7 12)" != "$(rows playing_later 7 12)" ] || fail "the channel view did not move"
keys q
for _ in $(seq 50); do player_running || break; sleep 0.1; done
player_running && fail "q did not end the player"
shot after_song
menu_shown after_song

# --- A song puls cannot play: its message and the hint, until a key --------------------
keys Tab Tab Return  # Quit
wait "$menu"
grep -q "EXIT=0" "$work/menu.log" || fail "the menu did not end with 0: $(cat "$work/menu.log")"
menu=""
mkdir -p "$work/broken"
printf 'no module here\n%.0s' $(seq 40) >"$work/broken/broken.mod"
start_menu "$work/broken"
shot broken_menu
keys Return
sleep 1
keys space
sleep 1.5
shot failed
[ "$(pixel failed 4 4)" = "0,0,0" ] || fail "the menu came back before a key"
[ "$(count failed 0 3 '#AAAAAA')" -gt 300 ] || fail "no message and hint"
keys x
shot after_failure
menu_shown after_failure

keys Tab Tab Return
wait "$menu"
menu=""
finish player_window_e2e

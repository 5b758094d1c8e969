#!/usr/bin/env bash
# The song menu in a real xterm under Xvfb: clicks sent by xdotool with no hold between
# press and release each choose the song (the player runs five times in five), in an
# 8-bit locale (LANG=C, TERM=xterm) and in the monochrome class. Screenshots of both are
# left in SHOTS_DIR.
#
# Usage: xterm_e2e.sh SONGPICK SONG_GENERATOR SHOTS_DIR
set -uo pipefail
songpick=$1 generator=$2 shots=$3
for tool in Xvfb xterm xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
mkdir -p "$shots"
work=$(mktemp -d /tmp/xterm-e2e.XXXXXX)
source "$(dirname "$0")/../support/e2e.sh"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb
pids+=("$xvfb")

mkdir -p "$work/songs" "$work/bin"
python3 "$generator" "$work/songs" --count 12 >/dev/null
cat >"$work/bin/PULS" <<EOF
#!/bin/sh
echo "\$1" >> "$work/player.log"
EOF
chmod +x "$work/bin/PULS"
runs() { [ -f "$work/player.log" ] && wc -l <"$work/player.log" || echo 0; }

# start_xterm TITLE ENV...: the menu in an 80x25 xterm; sets wid, cell_w, cell_h.
start_xterm() {
  local title=$1
  shift
  (cd "$work/songs" && env -u COLORTERM -u NO_COLOR PATH="$work/bin:$PATH" "$@" \
    xterm -T "$title" -geometry 80x25+0+0 -e "$songpick" >"$work/xterm.log" 2>&1) &
  pids+=($!)
  # The menu names the window after itself.
  find_window "^songpick\$" 60
  [ -n "$wid" ] || { fail "no xterm window titled songpick (started as $title)"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  cell_w=$((WIDTH / 80)) cell_h=$((HEIGHT / 25))
  xdotool windowfocus --sync "$wid" 2>/dev/null
  sleep 2  # the menu is drawn and polls
}

# click_cell COLUMN ROW: the middle of a 0-based cell, press and release with no hold.
click_cell() {
  xdotool mousemove --window "$wid" $(($1 * cell_w + cell_w / 2)) $(($2 * cell_h + cell_h / 2))
  sleep 0.1
  xdotool click 1
}

shot() { import -window "$wid" "$shots/$1.png" 2>/dev/null || fail "no screenshot $1"; }

# 8-bit locale, xterm's own TERM: five quick clicks on songs, each one played.
start_xterm "menu-c-locale" LANG=C LC_ALL=C PC_DISPLAY=colour || exit 1
played=0
for slot in 0 1 2 3 4; do
  before=$(runs)
  click_cell 19 $((5 + slot))
  sleep 0.7
  xdotool key --window "$wid" Return
  for _ in $(seq 50); do [ "$(runs)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(runs)" -gt "$before" ] && played=$((played + 1))
  sleep 1
done
echo "quick clicks played: $played of 5"
[ "$played" -eq 5 ] || fail "only $played of 5 quick clicks played a song"
# The wheel moves the highlight two down; then the screenshot of the 8-bit locale.
xdotool mousemove --window "$wid" $((40 * cell_w)) $((8 * cell_h))
xdotool click 5 click 5
sleep 0.5
shot xterm_c_locale
xdotool key --window "$wid" Tab Tab Return 2>/dev/null
sleep 1

# The monochrome class with the song info window open.
start_xterm "menu-mono" LANG=C.UTF-8 PC_DISPLAY=mono TERM=xterm-256color || exit 1
xdotool key --window "$wid" Down Return
sleep 1
shot xterm_mono_info
xdotool key --window "$wid" Return
sleep 1
shot xterm_mono_menu
xdotool key --window "$wid" Tab Tab Return 2>/dev/null
sleep 0.5
echo "screenshots in $shots"
finish "xterm quick clicks"

#!/usr/bin/env bash
# The VGA's graphics screen as a picture in real terminals under Xvfb: xterm started as
# a VT340 (sixel), and mlterm (sixel) and kitty (its own protocol) where they run. The
# enhanced menu (also after a resize), the menu after keys, the song info window and the
# player with every display (run from the menu, on the same terminal) are compared pixel
# for pixel with the headless host's rendering of the same state, scaled as the picture
# is (the menu also after many small pictures and the window drawn again). The song the
# player plays is silent, so its scopes and analyser are flat, and stands on its first
# row for minutes; it is paused, at a moment of its own, so its clock and progress bar
# alone are masked. The quit notice is left on a terminal with no picture. Screenshots
# are left in SHOTS_DIR. Every wait is for a condition (a busy machine makes terminals
# and programs slow), with a generous limit.
#
# Usage: picture_e2e.sh SONGPICK PULS MENU_REFERENCE PLAYER_REFERENCE PICTURE_COMPARE
#                       SONG_GENERATOR SHOTS_DIR [--xterm-only]
#        (--xterm-only: the sanitizer build, whose slow programs try one terminal)
set -uo pipefail
songpick=$1 puls=$2 reference=$3 player_reference=$4 compare=$5 generator=$6 shots=$7 only=${8:-}
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xterm xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
fc-list 2>/dev/null | grep -q . || true
mkdir -p "$shots"
work=$(mktemp -d /tmp/picture-e2e.XXXXXX)
source "$here/../support/e2e.sh"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  stop_x
}
trap cleanup EXIT
start_xvfb
pids+=("$xvfb")

mkdir -p "$work/songs" "$work/bin"
python3 "$generator" "$work/songs" --count 12 >/dev/null
# The song the menu's keys below choose plays silence.
python3 "$here/make_still_song.py" "$generator" "$work/songs/SONG05.MOD" "Still Song 05"
# The player's sound goes to SDL's silent dummy device, here and in the reference alike
# (the header names it).
export SDL_AUDIODRIVER=dummy
# The menu's PULS is the real player, and says that it ran.
cat >"$work/bin/PULS" <<SCRIPT
#!/bin/sh
echo "\$1" >> "$work/player.log"
exec "$puls" "\$1"
SCRIPT
chmod +x "$work/bin/PULS"
cd "$work/songs" || exit 1
"$reference" "$work/ref_menu.png" || fail "no menu reference"
"$reference" "$work/ref_moved.png" 5000 5000 4d00 || fail "no reference after keys"
"$reference" "$work/ref_info.png" 5000 5000 4d00 0d || fail "no info reference"
"$player_reference" "$work/ref_player.png" SONG05 || fail "no player reference"
# The X pointer stays away from the terminals: the PC's pointer stays where it starts.
xdotool mousemove 1270 1010

# until SECONDS COMMAND...: runs the command every 0.2 s until it succeeds, at most
# SECONDS long; its status.
until_true() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.2
  done
}

# no_window: true once no window titled songpick shows.
no_window() { ! xdotool search --onlyvisible --name "^songpick\$" >/dev/null 2>&1; }

# end_terminal: the terminal started last is closed, whatever its round left behind, and
# its window gone (X reuses window numbers: the next terminal's may be the same).
terminal=""
end_terminal() {
  [ -n "$terminal" ] || return 0
  kill "$terminal" 2>/dev/null
  wait "$terminal" 2>/dev/null
  terminal=""
  until_true 30 no_window || fail "a terminal's window stays after it ended"
}

# start_terminal NAME COMMAND...: the menu in the terminal; sets wid, cells (from the
# terminal itself: columns, rows and a cell's size). The menu's exit status goes to
# $work/NAME.status.
start_terminal() {
  local name=$1
  shift
  rm -f "$work/cells" "$work/$name.status"
  env -u COLORTERM -u NO_COLOR PATH="$work/bin:$PATH" PC_DISPLAY=vga "$@" \
    sh -c "python3 '$here/terminal_cells.py' '$work/cells'; '$songpick'; echo \$? >'$work/$name.status'" \
    >"$work/$name.log" 2>&1 &
  terminal=$!
  pids+=("$terminal")
  find_window "^songpick\$" 60 || { fail "$name: no window titled songpick"; return 1; }
  until_true 30 test -s "$work/cells"
  cells=$(cat "$work/cells" 2>/dev/null)
  echo "$name: cells $cells"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  settle
}

# check NAME MODE REFERENCE [--mask X,Y,W,H]...: a screenshot once the picture is
# still, compared; taken again while the program or the terminal may still be drawing
# (up to a minute).
check() {
  local out end=$((SECONDS + 60)) name=$1 mode=$2 reference=$3
  shift 3
  while :; do
    settle
    import -window "$wid" "$shots/$name.png" 2>/dev/null
    out=$("$compare" "$mode" "$shots/$name.png" $cells "$reference" "$@") && break
    [ "$SECONDS" -ge "$end" ] && break
    sleep 0.5
  done
  echo "$name: $out"
  "$compare" "$mode" "$shots/$name.png" $cells "$reference" "$@" >/dev/null ||
    fail "$name differs from the headless screen"
}

# The player's masks, in the 640x350 screen: its clock and its progress bar.
player_masks=(--mask 72,56,32,14 --mask 200,56,240,14)
# masks_hold NAME MODE: the player's shot, compared as above with references changed
# inside the masks (still alike) and in the screen row just below the clock, which no
# mask holds (then not alike; a row further down for the kitty picture, which blends
# in the screen pixel next to a mask).
masks_hold() {
  local below=70
  [ "$2" = kitty ] && below=71
  convert "$work/ref_player.png" -fill red -draw "rectangle 72,56 103,69" \
    -draw "rectangle 200,56 439,69" "$work/ref_inside.png"
  convert "$work/ref_player.png" -fill red -draw "rectangle 72,$below 103,$below" "$work/ref_outside.png"
  "$compare" "$2" "$shots/$1.png" $cells "$work/ref_inside.png" "${player_masks[@]}" >/dev/null ||
    fail "$1: the masks do not hold the clock and the bar"
  "$compare" "$2" "$shots/$1.png" $cells "$work/ref_outside.png" "${player_masks[@]}" >/dev/null &&
    fail "$1: the masks hold more than the clock and the bar"
}

# player_shown NAME: the player's screenshot shows its blue frames and green scope.
# (sixel colours are percentages: 170 may come as 171, 85 as 84)
player_shown() {
  import -window "$wid" "$shots/$1_player.png" 2>/dev/null || return 1
  convert "$shots/$1_player.png" -format %c histogram:info:- >"$work/histogram"
  grep -Eq "\(0,0,1(69|70|71)\)" "$work/histogram" && grep -Eq "\(8[4-6],25[45],8[4-6]\)" "$work/histogram"
}
player_runs() { [ "$(wc -l <"$work/player.log" 2>/dev/null || echo 0)" -gt "$1" ]; }

# menu_round NAME MODE: the menu, keys, the info window, the player, back, quit.
menu_round() {
  local name=$1 mode=$2
  check "${name}_menu" "$mode" "$work/ref_menu.png"
  xdotool key Down Down Right
  check "${name}_moved" "$mode" "$work/ref_moved.png"
  # Many small pictures later (the highlight up and back), the screen covered and
  # drawn again by the terminal from what it kept: still the whole picture.
  if command -v xrefresh >/dev/null; then
    for _ in $(seq 10); do xdotool key Up Down; done
    settle
    xrefresh
    check "${name}_exposed" "$mode" "$work/ref_moved.png"
  fi
  xdotool key Return
  check "${name}_info" "$mode" "$work/ref_info.png"
  local before
  before=$( [ -f "$work/player.log" ] && wc -l <"$work/player.log" || echo 0)
  xdotool key Return
  until_true 30 player_runs "$before" || fail "$name: the player did not run"
  # Blue of the frames, green of the scopes: the displays are there.
  until_true 60 player_shown "$name" || fail "$name: no blue frames and green scope in the player"
  # A sixel picture keeps the VGA's colours exact; the kitty picture blends seams.
  if [ "$mode" = sixel ]; then
    "$compare" palette "$shots/${name}_player.png" $cells || fail "$name: the player shows other colours"
  fi
  # Paused: the whole screen as the headless player's, paused too, but for what moves
  # with time while the song stands on its first row: the clock (row 4, cells 9 to 12)
  # and the progress bar (row 4, cells 25 to 54).
  xdotool key space
  check "${name}_paused" "$mode" "$work/ref_player.png" "${player_masks[@]}"
  masks_hold "${name}_paused" "$mode"
  xdotool key q
  check "${name}_back" "$mode" "$work/ref_menu.png"
  xdotool key Tab Tab Return
  until_true 60 test -s "$work/$name.status" || fail "$name: the menu did not end on Quit"
  [ "$(cat "$work/$name.status" 2>/dev/null)" = 0 ] || fail "$name: the menu ended with '$(cat "$work/$name.status" 2>/dev/null)'"
}

# xterm as a VT340: sixel with its 10x20 font.
start_terminal xterm xterm -ti vt340 -fn 10x20 -geometry 80x25+0+0 -hold -e && {
  # The picture follows a resize: 100 x 35 cells of 10 x 20 (and xterm's border).
  xdotool windowsize "$wid" 1004 704
  saved_cells=$cells cells="100 35 10 20"
  check xterm_resized sixel "$work/ref_menu.png"
  xdotool windowsize "$wid" 804 504
  cells=$saved_cells
  menu_round xterm sixel
  # Quit: the notice on the normal screen, no picture left over.
  settle
  import -window "$wid" "$shots/xterm_quit.png"
  convert "$shots/xterm_quit.png" -format %c histogram:info:- >"$work/histogram"
  grep -Eq "\(0,0,1(69|70|71)\)" "$work/histogram" && fail "xterm: a picture is left after quitting"
}
end_terminal

if [ "$only" = --xterm-only ]; then
  echo "xterm only: mlterm and kitty not tried"
elif command -v mlterm >/dev/null; then
  start_terminal mlterm mlterm -g 80x25+0+0 -e && menu_round mlterm sixel
  end_terminal
else
  echo "mlterm missing: not tried"
fi

if [ "$only" = --xterm-only ]; then
  :
elif command -v kitty >/dev/null; then
  start_terminal kitty kitty --title songpick -o remember_window_size=no -o initial_window_width=820 \
    -o initial_window_height=530 -o allow_remote_control=no && menu_round kitty kitty
  end_terminal
else
  echo "kitty missing: not tried"
fi
echo "screenshots in $shots"
finish "pictures in terminals"

#!/bin/bash
# End to end under Xvfb: closing the song menu's window is its Quit. Started from a tmux
# pane, the menu ends with 0 and leaves its notice in the pane, whether the window is
# closed on the menu or while a song plays (the player is ended first), with a window
# manager (openbox, asked the way a task bar asks) and without one (WM_DELETE_WINDOW
# sent straight to the window, as a window manager's close button does).
#   window_close_e2e.sh <songpick> <window_x11> <song generator>
set -u
songpick=$1
x11=$2
generator=$3
work=$(mktemp -d)
source "$(dirname "$0")/../support/e2e.sh"

cleanup() {
  [ -n "${sock:-}" ] && tmux -S "$sock" kill-server 2>/dev/null
  stop_x
}
trap cleanup EXIT

start_xvfb
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0

mkdir -p "$work/songs" "$work/bin"
python3 "$generator" "$work/songs" >/dev/null
# A song that plays until the player is ended; its pid in player.log.
cat >"$work/bin/PULS" <<EOF
#!/bin/sh
echo \$\$ >>"$work/player.log"
while :; do printf '\rPULS stand-in plays %s' "\$1"; sleep 0.2; done
EOF
chmod +x "$work/bin/PULS"

notice='Songpick song menu - Copyright (C) 2026 the Songpick developers'


one_close() {  # label: none|openbox, idle|song
  local label="$1/$2"
  rm -f "$work/exit" "$work/player.log"
  sock=$work/tmux.$1.$2  # a server of its own for each run
  tmux -S "$sock" new-session -d -x 80 -y 25 \
    "cd '$work/songs' && PATH='$work/bin':\$PATH PC_DISPLAY=window '$songpick'; echo \$? >'$work/exit'; sleep 600"
  if ! find_window '^songpick$'; then
    fail "$label: no window"
    tmux -S "$sock" kill-server
    return
  fi
  settle
  local player=""
  if [ "$2" = song ]; then
    xdotool windowfocus --sync "$wid" key Return 2>/dev/null
    sleep 0.5
    xdotool windowfocus --sync "$wid" key space 2>/dev/null
    for _ in $(seq 100); do [ -s "$work/player.log" ] && break; sleep 0.1; done
    player=$(head -1 "$work/player.log" 2>/dev/null)
    [ -n "$player" ] || fail "$label: the song did not play"
    sleep 0.5
  fi
  if [ "$1" = openbox ]; then "$x11" wmclose "$wid"; else "$x11" close "$wid"; fi
  for _ in $(seq 100); do [ -s "$work/exit" ] && break; sleep 0.1; done
  local pane code
  pane=$(tmux -S "$sock" capture-pane -p)
  code=$(cat "$work/exit" 2>/dev/null)
  [ "$code" = 0 ] || fail "$label: exit '$code'"
  grep -qF "$notice" <<<"$pane" || { fail "$label: no notice"; grep -v '^$' <<<"$pane"; }
  [ -n "$player" ] && alive "$player" && fail "$label: the player outlived the window"
  tmux -S "$sock" kill-server
}

one_close none idle
one_close none song

start_openbox
one_close openbox idle
one_close openbox song

finish "window close end-to-end"

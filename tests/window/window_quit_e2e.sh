#!/bin/bash
# End to end under Xvfb without a window manager: the song menu started from a tmux pane
# (a terminal on standard input) opens its window, plays a song through a stand-in PULS
# that ends by itself, and is left through Quit. Run after run, the menu ends with 0 and
# leaves its notice in the pane, never an X error.
#   window_quit_e2e.sh <songpick> <song generator> [runs]
set -u
songpick=$1
generator=$2
runs=${3:-20}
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
# A song that plays a moment and ends.
cat >"$work/bin/PULS" <<EOF
#!/bin/sh
printf 'PULS stand-in plays %s\n' "\$1"
sleep 0.3
echo done >>"$work/player.log"
EOF
chmod +x "$work/bin/PULS"

notice='Songpick song menu - Copyright (C) 2026 the Songpick developers'
for run in $(seq "$runs"); do
  rm -f "$work/exit" "$work/player.log" "$work/stderr"
  sock=$work/tmux.$run  # a server of its own for each run
  tmux -S "$sock" new-session -d -x 80 -y 25 \
    "cd '$work/songs' && PATH='$work/bin':\$PATH PC_DISPLAY=window '$songpick' 2>'$work/stderr'; echo \$? >'$work/exit'; sleep 600"
  if ! find_window '.'; then
    fail "run $run: no window"
    cat "$work/stderr"
    tmux -S "$sock" kill-server
    continue
  fi
  # The menu takes keys once its opening is over: the picture has stopped changing.
  settle
  # ENTER opens the song's info, the next key plays it.
  keys Return 2>/dev/null
  sleep 0.5
  keys space 2>/dev/null
  for _ in $(seq 100); do [ -s "$work/player.log" ] && break; sleep 0.1; done
  [ -s "$work/player.log" ] || fail "run $run: the song did not play"
  sleep 0.5
  keys Tab Tab Return 2>/dev/null
  for _ in $(seq 200); do [ -s "$work/exit" ] && break; sleep 0.1; done
  pane=$(tmux -S "$sock" capture-pane -p)
  code=$(cat "$work/exit" 2>/dev/null)
  if [ "$code" != 0 ] || ! grep -qF "$notice" <<<"$pane"; then
    fail "run $run: exit '${code}'"
    grep -v '^$' <<<"$pane"
    cat "$work/stderr"
  fi
  tmux -S "$sock" kill-server
done
finish "window quit end-to-end ($runs runs)"

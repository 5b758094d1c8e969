# Helpers for the shell end-to-end tests, sourced by each: a failure counter and a private
# X server. The X server's files go to $work, a scratch directory the caller makes and removes.

failures=0
# One failed check: said, counted, and the script goes on.
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Ends the script: "<name>: all passed" when nothing failed; exit 1 when something did.
finish() {  # name
  [ "$failures" = 0 ] && echo "$1: all passed"
  exit $((failures > 0))
}

# Starts Xvfb on a display it picks itself (it writes the number to fd 3), so that parallel
# runs do not collide; sets xvfb to its pid and exports DISPLAY. SDL is left to find X.
# -noreset: by default the server resets when its last client leaves, and drops a client
# that is connecting just then (on a busy machine: "Can't open display", "x11 not available").
start_xvfb() {  # [screen size, 1280x1024x24 unless given]
  exec 3<> "$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  # A busy machine may take a while to bring the server up; never go on without it.
  for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ ! -s "$work/display" ]; then
    echo "FAIL: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# The end of an X test's cleanup: the window manager and the X server that start_openbox and
# start_xvfb started, then the scratch directory.
stop_x() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}

# Starts openbox on the X server (its pid in wm) and waits until it owns the screen's
# selection, so that windows opened afterwards are managed.
start_openbox() {
  HOME=$work openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

# Waits up to 10 s (or the seconds given) for a visible window whose name matches the
# pattern ('.' for any) and sets wid to it; fails (status 1) when none comes. A search that
# meets a window going away as it looks (BadWindow, as terminals that open and drop windows
# at their start cause) is asked again.
find_window() {  # name pattern [seconds]
  wid=""
  for _ in $(seq $((${2:-10} * 10))); do
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits until the window's picture has stopped changing (at most 12 s).
settle() {
  for _ in $(seq 60); do
    sleep 0.2
    import -window "$wid" "$work/now.png" 2>/dev/null
    cmp -s "$work/now.png" "$work/before.png" 2>/dev/null && break
    mv "$work/now.png" "$work/before.png"
  done
  rm -f "$work/now.png" "$work/before.png"
}

# Screenshots of the window $wid into $shots, read at the window's size (WIDTH, HEIGHT from
# xdotool getwindowgeometry) in the 640x350 picture's coordinates and 14-pixel text rows.
# still_shot NAME: once the window has stopped changing; snap NAME: at once, of a screen
# that keeps changing.
still_shot() {  # name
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
# The colour of a pixel, "r,g,b".
screen_pixel() {  # name x y
  local sx=$(($2 * WIDTH / 640)) sy=$(($3 * HEIGHT / 350))
  convert "$shots/$1.png" -format "%[fx:int(255*p{$sx,$sy}.r)],%[fx:int(255*p{$sx,$sy}.g)],%[fx:int(255*p{$sx,$sy}.b)]" info:
}
# How many pixels of the text rows [first, end) (whole width) have exactly the colour.
colour_count() {  # name first-row end-row #RRGGBB
  local y0=$(($2 * 14 * HEIGHT / 350)) y1=$(($3 * 14 * HEIGHT / 350))
  convert "$shots/$1.png" -crop "${WIDTH}x$((y1 - y0))+0+$y0" +repage -fill black +opaque "$4" \
    -fill white -opaque "$4" -format '%[fx:int(mean*w*h+0.5)]' info:
}
# The picture of the text rows [first, end), as a checksum.
rows_sum() {  # name first-row end-row
  local y0=$(($2 * 14 * HEIGHT / 350)) y1=$(($3 * 14 * HEIGHT / 350))
  convert "$shots/$1.png" -crop "${WIDTH}x$((y1 - y0))+0+$y0" +repage rgb:- | md5sum
}

# A process that has not ended (an orphan's zombie waits for a reaper that may not come).
alive() { ps -o stat= -p "$1" 2>/dev/null | grep -qv Z; }
# Keys typed at the window $wid (xdotool's key names).
keys() { xdotool windowfocus --sync "$wid" key --delay 50 "$@"; }

# Leaves the menu running in the tmux server -L $socket through Quit (TAB TAB ENTER), checks
# that it ended with 0 (the pane's command writes its status to $work/status), and ends the
# server.
quit_tmux_menu() {  # what, for the message
  tmux -L "$socket" send-keys Tab
  sleep 0.3
  tmux -L "$socket" send-keys Tab
  sleep 0.3
  tmux -L "$socket" send-keys Enter
  for _ in $(seq 100); do [ -s "$work/status" ] && break; sleep 0.1; done
  [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "$1 ended with '$(cat "$work/status" 2>/dev/null)'"
  tmux -L "$socket" kill-server 2>/dev/null
}

#!/bin/bash
# The desktop entry as a launcher starts it: the build installed into a temporary prefix,
# the entry launched with gio from the root directory under Xvfb with openbox. The menu
# must run in the home directory and list its songs: its window shows the same picture
# as the menu started directly in the home directory, and a different one from the menu
# in an empty directory. The screenshot is kept in the shots directory.
#   desktop_start_test.sh <build directory> <source directory> <shots directory>
# Exit 77: skipped (no gio, openbox or xwd).
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
shots=$3
work=$(mktemp -d)
prefix=$work/prefix
source "$source_dir/tests/support/e2e.sh"
for tool in gio openbox xwd xprop; do
  command -v "$tool" >/dev/null || { echo "desktop start test skipped: no $tool"; exit 77; }
done
mkdir -p "$shots"

cleanup() {
  [ -n "${menu:-}" ] && kill "$menu" 2>/dev/null
  stop_x
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
home=$work/home
mkdir -p "$home" "$work/empty"
python3 "$source_dir/tools/make_demo_songs.py" "$home" >/dev/null

start_xvfb 1024x768x24
start_openbox
export HOME=$home PATH=$prefix/bin:$PATH SDL_AUDIODRIVER=dummy
unset PC_DISPLAY

# shoot NAME: waits for the menu's window, saves its picture as NAME.png once two
# pictures a moment apart agree (the list is drawn), and sets menu to the program's pid.
shoot() {
  local wid= before=
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^songpick$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { fail "$1: no songpick window"; return 1; }
  menu=$(xdotool getwindowpid "$wid")
  for _ in $(seq 20); do
    sleep 0.5
    xwd -silent -id "$wid" | convert xwd:- "$work/$1.png"
    [ -n "$before" ] && cmp -s "$before" "$work/$1.png" && break
    cp "$work/$1.png" "$work/$1.before.png"
    before=$work/$1.before.png
  done
}

# quit: TAB TAB ENTER, as a user leaves the menu; the program ends with 0.
quit() {
  xdotool key --delay 100 Tab Tab Return
  for _ in $(seq 100); do kill -0 "$menu" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$menu" 2>/dev/null && fail "$1: the menu did not end after TAB TAB ENTER"
  kill "$menu" 2>/dev/null
  menu=
}

# The references: the menu started directly in the home directory, and in an empty one.
(cd "$home" && exec songpick) >/dev/null 2>&1 &
shoot home && quit home
(cd "$work/empty" && exec songpick) >/dev/null 2>&1 &
shoot empty && quit empty

# The entry, launched from the root directory as a desktop's launcher would.
(cd / && gio launch "$prefix/share/applications/songpick.desktop") >"$work/gio.log" 2>&1
if shoot launched; then
  [ "$(readlink "/proc/$menu/cwd")" = "$home" ] ||
    fail "the entry's menu runs in '$(readlink "/proc/$menu/cwd")', not the home directory"
  cp "$work/launched.png" "$shots/desktop_entry.png"
  differ=$(compare -metric AE "$work/launched.png" "$work/home.png" null: 2>&1)
  [ "$differ" = 0 ] || fail "the entry's menu differs from the menu in the home directory in $differ pixels"
  differ=$(compare -metric AE "$work/launched.png" "$work/empty.png" null: 2>&1)
  [ "$differ" != 0 ] || fail "the entry's menu shows an empty list"
  quit launched
fi

finish "desktop start"

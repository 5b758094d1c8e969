#!/bin/bash
# The desktop entries as a launcher and a file manager start them: the build installed
# into a temporary prefix, under Xvfb with openbox. The menu's entry, launched with gio
# from the root directory, runs in the music folder (xdg-user-dir MUSIC; the home
# directory where none is set) and lists its songs: its window shows the same picture as
# the menu started there directly, and a different one from the menu in an empty
# directory. It is among the applications for folders without taking them from the
# file manager; opened on a folder (gio open, the entry chosen for folders) it lists
# that folder's songs. A .mod file opened with gio, the player's entry made the default,
# plays in the player's own window. The screenshots are kept in the shots directory.
#   desktop_start_test.sh <build directory> <source directory> <shots directory>
# Exit 77: skipped (no gio, openbox, xwd, xdg-mime or update-desktop-database).
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
shots=$3
work=$(mktemp -d)
prefix=$work/prefix
source "$source_dir/tests/support/e2e.sh"
for tool in gio openbox xwd xprop xdg-mime xdg-user-dir update-desktop-database; do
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

# launched NAME DIRECTORY: the menu the entry started shows NAME, runs in DIRECTORY and
# shows what the menu started there directly (the picture REFERENCE) showed.
launched() {  # name directory reference
  shoot "$1" || return
  [ "$(readlink "/proc/$menu/cwd")" = "$2" ] ||
    fail "$1: the menu runs in '$(readlink "/proc/$menu/cwd")', not $2"
  differ=$(compare -metric AE "$work/$1.png" "$work/$3.png" null: 2>&1)
  [ "$differ" = 0 ] || fail "$1: the menu differs from the one started in $2 in $differ pixels"
  differ=$(compare -metric AE "$work/$1.png" "$work/empty.png" null: 2>&1)
  [ "$differ" != 0 ] || fail "$1: the menu shows an empty list"
  quit "$1"
}

# The entry, launched from the root directory as a desktop's launcher would: no music
# folder set, so the home directory.
(cd / && gio launch "$prefix/share/applications/songpick.desktop") >"$work/gio.log" 2>&1
launched launched "$home" home && cp "$work/launched.png" "$shots/desktop_entry.png"

# With a music folder of its own songs, the entry opens there.
music=$home/Music
mkdir -p "$music" "$home/.config"
python3 "$source_dir/tools/make_demo_songs.py" "$music" --count 2 >/dev/null
echo 'XDG_MUSIC_DIR="$HOME/Music"' >"$home/.config/user-dirs.dirs"
[ "$(xdg-user-dir MUSIC)" = "$music" ] || fail "xdg-user-dir MUSIC gives '$(xdg-user-dir MUSIC)'"
(cd "$music" && exec songpick) >/dev/null 2>&1 &
shoot music && quit music
(cd / && gio launch "$prefix/share/applications/songpick.desktop") >>"$work/gio.log" 2>&1
launched launched_music "$music" music && cp "$work/launched_music.png" "$shots/desktop_entry_music.png"

# The file manager's view: the entries found through the data directories, a desktop
# whose file manager opens folders (its own entry, the default in the desktop's
# mimeapps.list), choices written to the user's own mimeapps.list.
export XDG_DATA_DIRS=$prefix/share:/usr/share XDG_DATA_HOME=$home/.local/share \
  XDG_CONFIG_HOME=$home/.config XDG_CONFIG_DIRS=$work/xdg
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_DIRS"
printf '[Desktop Entry]\nType=Application\nName=Files\nExec=true %%U\nMimeType=inode/directory;\n' \
  >"$XDG_DATA_HOME/applications/files.desktop"
update-desktop-database "$XDG_DATA_HOME/applications"
printf '[Default Applications]\ninode/directory=files.desktop\n' >"$XDG_CONFIG_DIRS/mimeapps.list"
gio mime inode/directory >"$work/folder_default.txt" 2>&1
grep -q 'Default application.*files.desktop' "$work/folder_default.txt" ||
  fail "the menu took the folders from the file manager: $(cat "$work/folder_default.txt")"
grep -q 'songpick.desktop' "$work/folder_default.txt" ||
  fail "the menu is not among the folders' applications: $(cat "$work/folder_default.txt")"

# "Open with Songpick" on a folder of songs: the menu lists that folder.
folder=$work/folder
mkdir -p "$folder"
python3 "$source_dir/tools/make_demo_songs.py" "$folder" --count 3 >/dev/null
(cd "$folder" && exec songpick) >/dev/null 2>&1 &
shoot folder && quit folder
xdg-mime default songpick.desktop inode/directory
(cd / && gio open "$folder") >>"$work/gio.log" 2>&1
launched opened_folder "$folder" folder && cp "$work/opened_folder.png" "$shots/desktop_open_folder.png"

# A .mod file opened as a double-click does, the player's entry being the default: the
# player's own window plays it.
xdg-mime default puls.desktop audio/x-mod
[ "$(xdg-mime query default audio/x-mod)" = puls.desktop ] ||
  fail "the player's entry is not the default for audio/x-mod"
song=$(ls "$folder"/*.MOD | head -1)
(cd / && gio open "$song") >>"$work/gio.log" 2>&1
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name '^puls$' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "$wid" ]; then
  fail "gio open of a song opened no player window: $(cat "$work/gio.log")"
else
  player=$(xdotool getwindowpid "$wid")
  tr '\0' ' ' <"/proc/$player/cmdline" | grep -qF "$song" ||
    fail "the player plays '$(tr '\0' ' ' <"/proc/$player/cmdline")', not $song"
  sleep 2
  xwd -silent -id "$wid" | convert xwd:- "$shots/desktop_open_song.png"
  # The player's graphics screen: the header bar's blue along the top.
  blue=$(convert "$shots/desktop_open_song.png" -crop 100%x5%+0+0 +repage -fill black \
    +opaque '#0000AA' -fill white -opaque '#0000AA' -format '%[fx:mean]' info:)
  awk -v b="$blue" 'BEGIN { exit !(b > 0.5) }' || fail "the player's window shows no header bar ($blue)"
  xdotool windowfocus --sync "$wid" key q
  for _ in $(seq 50); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$player" 2>/dev/null && { fail "q did not end the player"; kill "$player"; }
fi

finish "desktop start"

#!/bin/bash
# Installs the build into a temporary prefix and checks what lands there: the programs
# answer --help and --version from there, the installed song menu opens its window under
# Xvfb (so it finds its module in the library directory), the manual pages render without
# warnings, the desktop entries validate, the player's opens the module types the
# installed shared-mime-info knows, and each icon's SVG and PNG show the same picture.
#   install_tree_test.sh <build directory> <source directory>
set -u
build=$1
source_dir=$2
work=$(mktemp -d)
prefix=$work/prefix
source "$(dirname "$0")/../support/e2e.sh"

cleanup() {
  [ -n "${menu:-}" ] && kill "$menu" 2>/dev/null
  stop_x
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

# --- The tree ------------------------------------------------------------------------
module_dir=$(sed -n 's/^SONGPICK_MODULE_DIR:STRING=//p' "$build/CMakeCache.txt")
for file in bin/songpick bin/songpick-plain bin/pulsinst "$module_dir/libpc_window.so" \
    share/man/man1/songpick.1 share/man/man1/songpick-plain.1 share/man/man1/pulsinst.1 \
    share/applications/songpick.desktop share/icons/hicolor/scalable/apps/songpick.svg \
    share/icons/hicolor/48x48/apps/songpick.png share/applications/puls.desktop \
    share/icons/hicolor/scalable/apps/puls.svg share/icons/hicolor/48x48/apps/puls.png \
    share/doc/songpick/README.md share/doc/songpick/FONTS.md share/doc/songpick/copyright \
    share/doc/songpick/changelog.gz share/metainfo/io.github.songpick.songpick.metainfo.xml; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for program in songpick songpick-plain pulsinst; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
done
# The player package the installer installs from.
kit=share/songpick/package
for file in puls.dat pulsinst.exe readme liesmich neuerung.txt demo.bat unveiled.mod; do
  [ -f "$prefix/$kit/$file" ] || fail "not installed: $kit/$file"
done
[ -x "$prefix/$kit/pulsinst.exe" ] || fail "$kit/pulsinst.exe is not executable"
[ "$(stat -c %s "$prefix/$kit/puls.dat")" = 254512 ] || fail "$kit/puls.dat is not 254512 bytes"
# Copied to a folder of songs, its pulsinst.exe installs with the installed pulsinst.
mkdir -p "$work/kit" && cp "$prefix/$kit"/* "$work/kit/"
(cd "$work/kit" && printf ' nnnh' | PATH="$prefix/bin:$PATH" ./pulsinst.exe >/dev/null) ||
  fail "pulsinst.exe in a copy of the package folder failed"
[ "$(stat -c %s "$work/kit/puls.exe" 2>/dev/null)" = 11040 ] || fail "no variant 1 in puls.exe"
# The player command and the name command, where the tree has them.
if [ -f "$source_dir/player/puls" ]; then
  [ -x "$prefix/bin/puls" ] || fail "the player command puls is not installed"
fi
if [ -f "$build/dosname" ]; then
  [ -x "$prefix/bin/dosname" ] || fail "dosname is not installed"
fi
# Nothing of the build tree: no module beside the programs, no test programs.
extra=$(cd "$prefix/bin" && ls | grep -vxE 'songpick|songpick-plain|pulsinst|puls|dosname')
[ -z "$extra" ] || fail "unexpected in bin/: $extra"
[ -e "$prefix/bin/libpc_window.so" ] && fail "the module lies beside the programs"

# --- --help and --version, from the prefix, without a terminal ---------------------------
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
for program in songpick songpick-plain pulsinst; do
  out=$("$prefix/bin/$program" --version </dev/null 2>"$work/err")
  status=$?
  [ "$status" = 0 ] || fail "$program --version exited with $status: $(cat "$work/err")"
  [ "$out" = "$program $version" ] || fail "$program --version printed '$out'"
  "$prefix/bin/$program" --help </dev/null >"$work/help_$program" 2>"$work/err"
  status=$?
  [ "$status" = 0 ] || fail "$program --help exited with $status: $(cat "$work/err")"
  [ -s "$work/err" ] && fail "$program --help wrote to stderr: $(cat "$work/err")"
  head -1 "$work/help_$program" | grep -qx "Usage: $program \[-h | -V\] \[DIRECTORY\]" ||
    fail "$program --help starts: $(head -1 "$work/help_$program")"
  for text in PC_DISPLAY window colour mono 'Keys:' '--version'; do
    grep -qF -- "$text" "$work/help_$program" || fail "$program --help lacks '$text'"
  done
done
for text in '.mod' 'TAB to Quit' COMSPEC PULS 'Shift-TAB' ENTER "song's info" Alt+Enter 'Exit status'; do
  grep -qF -- "$text" "$work/help_songpick" || fail "songpick --help lacks '$text'"
done
grep -qF 'plain edition' "$work/help_songpick-plain" || fail "songpick-plain --help lacks its edition"
grep -qF 'puls.dat' "$work/help_pulsinst" || fail "pulsinst --help lacks puls.dat"
# The first of the two options counts; after "--" an argument is a directory.
out=$("$prefix/bin/pulsinst" --version --help </dev/null)
[ "$out" = "pulsinst $version" ] || fail "--version --help printed '$out'"
out=$(cd "$work" && "$prefix/bin/songpick" -- --help </dev/null 2>&1)
status=$?
[ "$status" = 2 ] || fail "songpick -- --help exited with $status (there is no directory --help)"
[ "$out" = "songpick: cannot change to --help: No such file or directory" ] || fail "songpick -- --help: $out"
# A write error is an error.
if [ -w /dev/full ]; then
  "$prefix/bin/songpick" --help >/dev/full 2>/dev/null && fail "--help into a full disk exited 0"
fi

# --- Manual pages ------------------------------------------------------------------------
for page in "$prefix"/share/man/man1/*.1; do
  name=$(basename "$page")
  warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns on $name: $warnings"
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>"$work/man_err")
  [ -s "$work/man_err" ] && fail "man -l warns on $name: $(cat "$work/man_err")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS; do
    echo "$rendered" | grep -qx "$section" || fail "$name has no $section section"
  done
  echo "$rendered" | grep -q -- "--version" || fail "$name does not tell of --version"
done
# The pages name the files where this prefix has them.
for page in songpick songpick-plain; do
  grep -qF "$prefix/$module_dir/libpc_window.so" "$prefix/share/man/man1/$page.1" ||
    fail "$page.1 does not name $prefix/$module_dir/libpc_window.so"
done
MANPATH=$prefix/share/man man -w songpick-plain >/dev/null 2>&1 || fail "man does not find songpick-plain"

# --- AppStream record ----------------------------------------------------------------------
metainfo=$prefix/share/metainfo/io.github.songpick.songpick.metainfo.xml
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
  echo "$out" | grep -q '^[EWIP]:' && fail "appstreamcli validate says: $out"
else
  echo "no appstreamcli (package appstream): the AppStream record is not validated"
fi
grep -qF '<launchable type="desktop-id">songpick.desktop</launchable>' "$metainfo" ||
  fail "the AppStream record does not name the desktop entry"

# --- Desktop entries and icons -----------------------------------------------------------
icons=$prefix/share/icons/hicolor
for program in songpick puls; do
  entry=$prefix/share/applications/$program.desktop
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate says of $program.desktop: $out"
  grep -qx "TryExec=$program" "$entry" || fail "the entry does not try $program"
  grep -qx "Icon=$program" "$entry" || fail "the entry does not name the icon $program"
  [ "$(identify -format '%wx%h' "$icons/48x48/apps/$program.png")" = 48x48 ] ||
    fail "the PNG icon $program is not 48x48"
  if command -v rsvg-convert >/dev/null; then
    rsvg-convert "$icons/scalable/apps/$program.svg" -o "$work/svg.png" ||
      fail "the SVG icon $program does not render"
    differ=$(compare -metric AE "$work/svg.png" "$icons/48x48/apps/$program.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "the SVG and PNG icons $program differ in $differ pixels"
  fi
  # Drawn from the font: the note's white and the button face's grey (the menu's), the
  # bars' green and the peaks' yellow (the player's) are all there.
  colours=$(convert "$icons/48x48/apps/$program.png" -unique-colors txt:- | grep -c '#')
  [ "$colours" -ge 4 ] || fail "the icon $program has only $colours colours"
done
# The menu opens a folder it is given, without claiming to be the folders' handler.
songpick_entry=$prefix/share/applications/songpick.desktop
grep -qx 'MimeType=inode/directory;' "$songpick_entry" || fail "the menu's entry opens no folder"
grep -q '^Exec=.* %f$' "$songpick_entry" || fail "the menu's entry takes no folder"
# The player's entry: every module type it names is one shared-mime-info knows, the four
# main tracker formats among them, and the AppStream record lists the same types.
puls_entry=$prefix/share/applications/puls.desktop
grep -qx 'Exec=puls %F' "$puls_entry" || fail "the player's entry does not take files"
types=$(sed -n 's/^MimeType=//p' "$puls_entry" | tr ';' '\n' | grep .)
mime_xml=/usr/share/mime/packages/freedesktop.org.xml
for type in audio/x-mod audio/x-xm audio/x-s3m audio/x-it; do
  echo "$types" | grep -qxF "$type" || fail "the player's entry does not open $type"
done
for type in $types; do
  if [ -f "$mime_xml" ]; then
    grep -qF "<mime-type type=\"$type\">" "$mime_xml" || fail "shared-mime-info knows no $type"
  fi
  grep -qF "<mediatype>$type</mediatype>" "$metainfo" || fail "the AppStream record lacks $type"
done

# --- The installed menu opens its window ---------------------------------------------------
start_xvfb 1024x768x24
unset PC_DISPLAY
mkdir -p "$work/songs"
cd "$work/songs" || exit 1
SDL_AUDIODRIVER=dummy "$prefix/bin/songpick" >"$work/menu_out" 2>"$work/menu_err" </dev/null &
menu=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$menu" 2>/dev/null | head -1)
if [ -z "$wid" ]; then
  fail "the installed songpick opened no window: $(cat "$work/menu_err")"
else
  xdotool windowfocus --sync "$wid"
  sleep 0.5
  xdotool key --delay 100 Tab Tab Return
  for _ in $(seq 100); do kill -0 "$menu" 2>/dev/null || break; sleep 0.1; done
fi
if kill -0 "$menu" 2>/dev/null; then
  fail "songpick did not end after TAB TAB ENTER"
else
  wait "$menu"
  status=$?
  menu=
  [ "$status" = 0 ] || fail "songpick ended with $status: $(cat "$work/menu_err")"
fi
grep -q 'no window' "$work/menu_err" && fail "songpick fell back to the terminal: $(cat "$work/menu_err")"

finish "install tree"

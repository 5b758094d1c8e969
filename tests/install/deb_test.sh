#!/bin/bash
# Builds the Debian package from a build directory, checks it with lintian (no errors,
# no warnings), installs it with apt-get (so that its dependencies are resolved), runs
# the installed song menu in tmux, then purges the package and checks that nothing of
# it is left. Needs root; changes the system's
# packages, so it runs only where the package is not installed already.
#   deb_test.sh <build directory>
# Exit 77: skipped (not root, or songpick installed from elsewhere).
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
socket=deb_test_$$
source "$(dirname "$0")/../support/e2e.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "deb test skipped: needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' songpick 2>/dev/null | grep -q ' installed$'; then
  echo "deb test skipped: a songpick package is installed already"
  exit 77
fi

installed=
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  [ -n "$installed" ] && apt-get purge -y -qq songpick >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
apt() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$@"; }

# --- The package ---------------------------------------------------------------------
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/out/songpick_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no songpick_*.deb"; exit 1; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
field() { dpkg-deb -f "$deb" "$1"; }
echo "Depends: $(field Depends)"
echo "Recommends: $(field Recommends)"
depends=$(field Depends | tr ',' '\n' | awk '{print $1}')
# The player decodes with libxmp, transforms with kissfft and sounds through SDL2 (loaded
# when a device other than the sound server's is wanted) or libpulse; no other player. It
# meets the desktop on the session bus through sd-bus; the menu's entry finds the music
# folder with xdg-user-dir. The terminal host draws sixel pictures through libsixel and
# packs kitty pictures with zlib (both loaded when a terminal draws pictures).
for dependency in libc6 libsdl2-2.0-0 libxmp4 libkissfft-float131 libsystemd0 xdg-user-dirs \
  libsixel1 zlib1g; do
  echo "$depends" | grep -qxF "$dependency" || fail "Depends lacks $dependency"
done
# Each once (not bare and versioned side by side).
twice=$(echo "$depends" | sort | uniq -d)
[ -z "$twice" ] && echo "each dependency once" || fail "Depends names more than once: $twice"
# The C++ runtime is linked in: no program loads libstdc++.so (a megabyte of pages at
# every start of a terminal program).
echo "$depends" | grep -qxF libstdc++6 && fail "Depends has libstdc++6"
dpkg-deb -x "$deb" "$work/unpacked"
for program in songpick songpick-plain pulsinst puls dosname; do
  needed=$(objdump -p "$work/unpacked/usr/bin/$program" | awk '$1 == "NEEDED" {print $2}')
  [ -n "$needed" ] || fail "no libraries read from $program"
  case $needed in *libstdc++*) fail "$program needs libstdc++.so" ;; esac
done
[ -z "$(field Recommends)" ] || fail "Recommends is '$(field Recommends)', not empty"
[ "$(field Package)" = songpick ] || fail "package name $(field Package)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
module_dir=$(sed -n 's/^SONGPICK_MODULE_DIR:STRING=//p' "$build/CMakeCache.txt")
for path in ./usr/bin/songpick ./usr/bin/songpick-plain ./usr/bin/pulsinst \
    "./usr/$module_dir/libpc_window.so" ./usr/share/man/man1/songpick.1.gz \
    ./usr/share/applications/songpick.desktop ./usr/share/applications/puls.desktop \
    ./usr/share/icons/hicolor/scalable/apps/puls.svg ./usr/share/doc/songpick/FONTS.md \
    ./usr/share/doc/songpick/copyright ./usr/share/doc/songpick/changelog.gz \
    ./usr/share/metainfo/io.github.songpick.songpick.metainfo.xml; do
  grep -qx -- "$path" "$work/contents" || fail "the package lacks $path"
done
grep -q '^\./usr/local' "$work/contents" && fail "the package installs under /usr/local"
# The entries' type cache is the system's, made by its trigger, not shipped.
grep -q 'mimeinfo.cache$' "$work/contents" && fail "the package ships a mimeinfo.cache"
grep -E '^\./usr/share/man/.+[^/]$' "$work/contents" | grep -v '\.gz$' &&
  fail "uncompressed manual pages"
# The changelog's latest entry is this version.
changelog_version=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/songpick/changelog.gz |
  gunzip | head -1 | sed -n 's/^songpick (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$(field Version)" ] ||
  fail "the changelog's latest version is '$changelog_version', the package's $(field Version)"

# lintian: no errors and no warnings (informational tags are listed, not failed on).
if command -v lintian >/dev/null; then
  lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
  status=$?
  grep -E '^[EWI]: ' "$work/lintian.log" | sort | uniq -c | sed 's/^/lintian: /'
  [ "$status" = 0 ] || { cat "$work/lintian.log"; fail "lintian reports errors or warnings"; }
else
  fail "lintian is not installed (scripts/setup-deps.sh test installs it)"
fi

# --- Installed with apt-get ------------------------------------------------------------
apt install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
installed=yes
dpkg-query -L songpick >"$work/files"
for program in songpick songpick-plain pulsinst; do
  [ "$(/usr/bin/$program --version)" = "$program $(field Version)" ] || fail "/usr/bin/$program --version"
done
man -w songpick >/dev/null 2>&1 || fail "man does not find songpick"
# The system's trigger registered the player's entry for the module types.
grep -q '^audio/x-mod=.*puls\.desktop' /usr/share/applications/mimeinfo.cache 2>/dev/null ||
  fail "the installed player's entry is not registered for audio/x-mod"
zgrep -qF "/usr/$module_dir/libpc_window.so" /usr/share/man/man1/songpick.1.gz ||
  fail "the installed songpick.1 does not name /usr/$module_dir/libpc_window.so"

# The plain edition in tmux, on generated songs: the list shows, TAB TAB ENTER quits.
python3 "$source_dir/tools/make_demo_songs.py" "$work/songs"
tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 -c "$work/songs" \
  "TERM=xterm-256color /usr/bin/songpick-plain; echo \$? >$work/status; sleep 30"
screen=
for _ in $(seq 100); do
  screen=$(tmux -L "$socket" capture-pane -p 2>/dev/null)
  echo "$screen" | grep -q 'COPPER' && break
  sleep 0.1
done
echo "$screen" | grep -q 'Songpick' || fail "no menu title in tmux: $screen"
for song in COPPER HARBOUR LAGOON; do
  echo "$screen" | grep -qi "$song" || fail "$song is not listed"
done
quit_tmux_menu songpick-plain

# --- Purged: nothing of it is left -------------------------------------------------------
apt purge -y -qq songpick >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge"; }
installed=
dpkg-query -W -f='${Status}' songpick 2>/dev/null | grep -q ' installed$' && fail "still installed"
left=()
while read -r path; do
  [ -e "$path" ] || continue
  # Directories the system shares with other packages stay.
  [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "left after purge: ${left[*]}"
[ -e "/usr/$module_dir" ] && fail "/usr/$module_dir is left"
[ -e /usr/share/doc/songpick ] && fail "/usr/share/doc/songpick is left"

finish "deb package"

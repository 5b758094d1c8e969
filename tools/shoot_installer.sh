#!/bin/bash
# Screenshots of the installer in an xterm under Xvfb, run in a copy of the built
# package folder: the instruction page and the finished install.
#   shoot_installer.sh <build directory> <output directory>
set -euo pipefail
build=$(realpath "$1")
out=$(realpath "$2")
work=$(mktemp -d)
cleanup() {
  [ -n "${term:-}" ] && kill "$term" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

mkdir "$work/songs"
cp "$build"/package/* "$work/songs/"
cd "$work/songs"
LANG=C.UTF-8 PATH="$build:$PATH" xterm -geometry 80x25 -fa 'DejaVu Sans Mono' -fs 12 \
  -bg black -fg grey80 -title 'pulsinst' -xrm 'XTerm*allowSendEvents: true' -e sh -c './pulsinst.exe; exec sleep 600' &
term=$!
wid=$(xdotool search --sync --onlyvisible --pid "$term" | head -1)
shot() { sleep 1; import -window "$wid" "$out/$1"; }

shot installer-instructions.png
xdotool type --window "$wid" --delay 200 ' jjjh'
shot installer-done.png

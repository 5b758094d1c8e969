#!/usr/bin/env bash
# Builds the package and opens the song menu on a directory of generated demo songs,
# with the player command puls first on the PATH: choosing a song plays it through our
# player (its sound through SDL2, its screen in the terminal or the window).
# BUILD_DIR picks another build directory than build/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/${BUILD_DIR:-build}
scripts/setup-deps.sh demo

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target songpick songpick-plain pulsinst pc_window dosname puls package_kit

demo=$build/demo
mkdir -p "$demo/songs" "$demo/bin"
python3 tools/make_demo_songs.py "$demo/songs"
# The package's own song, a minute and a half of it, beside the short ones.
cp "$build/package/unveiled.mod" "$demo/songs/"
rm -f "$demo/bin/PULS"  # an older demo's launcher
install -m 755 "$build/puls" "$build/dosname" "$demo/bin/"

# A clean terminal, so what the player writes is not mixed with the build's output.
[ -t 1 ] && printf '\033[H\033[2J'

export PATH="$demo/bin:$PATH"
cd "$demo/songs"
exec "$build/songpick"

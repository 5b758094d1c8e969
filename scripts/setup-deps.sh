#!/usr/bin/env bash
# Installs the Debian packages a job needs, when any is missing.
#   setup-deps.sh demo   building and running the demo (the default)
#   setup-deps.sh test   that, and the test toolchain
# As root it runs apt-get itself; otherwise it prints the one line to run.
set -euo pipefail
profile=${1:-demo}

# Building the programs and the window module, and playing songs.
demo_packages=(
  build-essential cmake pkg-config python3
  libsdl2-dev libvterm-dev libncurses-dev
  # The player: libxmp decodes, kissfft gives the spectrum analyser its transform.
  libxmp-dev libkissfft-dev
  # The player's sound goes to a PulseAudio server through libpulse where there is one.
  libpulse-dev
  # The player on the desktop's session bus (MPRIS) through sd-bus; the menu's desktop
  # entry finds the music folder with xdg-user-dir.
  libsystemd-dev xdg-user-dirs
)
# The tests: GoogleTest, screenshots, tmux and X end to end, man page, desktop entry and
# package checks, and clang for the fuzzer.
test_packages=(
  libgtest-dev libpng-dev
  tmux xvfb xdotool x11-apps x11-xserver-utils imagemagick dialog
  man-db groff-base desktop-file-utils librsvg2-bin file dpkg-dev procps
  # The Debian package and AppStream checks, and a launcher for the desktop entry.
  lintian appstream libglib2.0-bin
  clang
  # The FAT short names of mtools as the reference for the DOS aliases.
  mtools dosfstools
  # A real xterm for quick clicks and an 8-bit locale.
  xterm
  # The C++ files' format check (scripts/check-format.sh).
  clang-format
  # libxmp for the package's demo song check.
  libxmp-dev
  # The second FFT library, measured against the first by the displays' benchmark.
  libfftw3-dev
)
# The window's full-screen test: a small window manager and the X window tools.
test_packages+=(openbox x11-utils)
# The terminal host's line drawing under another terminal multiplexer.
test_packages+=(screen)
# Pictures in terminals: sixel through libsixel, the kitty protocol's pictures packed
# with zlib; terminals that draw them (xterm as a VT340 with its 10x20 font, mlterm,
# kitty) for the end-to-end test.
demo_packages+=(libsixel-dev zlib1g-dev)
test_packages+=(xfonts-base mlterm kitty)
# Hearing the player on a machine without sound: a private PulseAudio with a null sink.
test_packages+=(pulseaudio pulseaudio-utils)
# Reading the header of the player's rendered WAV files.
test_packages+=(sox)
# The player on a desktop: a private session bus, playerctl to steer it, the module
# types' database and the tools a file manager uses to open files and folders.
test_packages+=(dbus-daemon dbus-bin playerctl shared-mime-info xdg-utils xdg-user-dirs)

case $profile in
  demo) packages=("${demo_packages[@]}") ;;
  test) packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [demo|test]" >&2; exit 2 ;;
esac

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# clang's sanitizer and fuzzer runtime comes in a package named for clang's major
# version; older releases ship it with clang itself.
clang_runtime() {
  command -v clang >/dev/null || return 0
  local major
  major=$(clang -dumpversion | cut -d. -f1)
  if apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1; then
    echo "libclang-rt-$major-dev"
  fi
}

missing_of() {
  local p
  for p in "$@"; do installed "$p" || echo "$p"; done
}

install_packages() {
  [ $# -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "$@"
  else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install -y $*" >&2
    exit 1
  fi
}

mapfile -t missing < <(missing_of "${packages[@]}")
install_packages "${missing[@]}"

if [ "$profile" = test ]; then
  mapfile -t runtime < <(clang_runtime)
  mapfile -t missing < <(missing_of "${runtime[@]}")
  install_packages "${missing[@]}"
fi
exit 0

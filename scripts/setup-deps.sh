#!/usr/bin/env bash
# Installs the Debian packages this project needs, when any is missing.
# As root it runs apt-get itself; otherwise it prints the one line to run.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libsdl2-dev libpng-dev
  tmux xvfb xdotool x11-apps imagemagick dialog python3
  clang libclang-rt-14-dev
  libncurses-dev xterm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need,
# only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpixman-1-dev librsvg2-bin
  xvfb xauth xdotool x11-utils x11-xserver-utils openbox
  clang-format clang-tidy
  clang-14 libclang-rt-14-dev
  librsvg2-bin desktop-file-utils appstream dpkg-dev lintian fonts-manrope
  python3-fonttools python3-brotli
)
if [[ "${1:-}" == "--print" ]]; then
  echo "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
else
  echo "Run as root, then try again:" >&2
  echo "  sudo apt-get update && sudo apt-get -o DPkg::Lock::Timeout=600 install -y ${missing[*]}" >&2
  exit 1
fi

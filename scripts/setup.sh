#!/usr/bin/env bash
# Installs the build's Debian packages that are missing; skips those present.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config zlib1g-dev libtinyxml2-dev libssl-dev libsqlite3-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev
          libcurl4-openssl-dev libzip-dev libsdl2-dev libsdl2-mixer-dev
          libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0 xvfb xauth
          libpng-dev libjpeg62-turbo-dev libfreetype-dev fonts-dejavu-core fonts-wqy-microhei
          clang libclang-rt-14-dev llvm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

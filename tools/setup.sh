#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, where
# they are missing.
set -euo pipefail
source "$(dirname "$0")/env.sh"
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libsqlite3-dev googletest libgtest-dev libgmock-dev
          libbenchmark-dev libx11-dev clang-16 libclang-rt-16-dev hershey-fonts-data console-cyrillic
          xvfb xdotool xauth x11-apps x11-utils x11-xkb-utils xkb-data python3 valgrind
          mosquitto libmosquitto-dev libcivetweb-dev libssl-dev libsodium-dev nlohmann-json3-dev chromium
          libpq-dev postgresql)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null

#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Safe to run again: when everything is present it does nothing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config python3
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang-14 libclang-rt-14-dev
    libsdl2-dev
    libbullet-dev librecast-dev
    libopenal-dev
    nlohmann-json3-dev libglm-dev
    libstb-dev fonts-dejavu-core python3-fonttools
    libsqlite3-dev sqlite3 tcl
    libimgui-dev
    xvfb xauth libgl1-mesa-dri
    chromium
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

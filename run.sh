#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor: ./run.sh [FILE.xml]
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
packages=("${NYK_BUILD_PACKAGES[@]}")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    packages+=(xvfb xauth)
fi
nyk_ensure_packages "${packages[@]}"

cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DNYK_BUILD_TESTS=OFF
cmake --build build-run --target NYKCONFEditor

file=()
if [ $# -gt 0 ]; then
    file=("$(realpath -m -- "$1")")
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a build-run/NYKCONFEditor "${file[@]}"
fi
exec build-run/NYKCONFEditor "${file[@]}"

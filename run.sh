#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor: ./run.sh [FILE.xml]
set -euo pipefail

# The file is named from the caller's folder: resolve it before leaving that
# folder. Read up to the NUL, so that a name may even end in a line break.
file=()
if [ $# -gt 0 ]; then
    IFS= read -r -d '' path < <(realpath -m -z -- "$1")
    file=("$path")
fi
cd "$(dirname "$0")"

. tools/deps.sh
packages=("${NYK_BUILD_PACKAGES[@]}")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    packages+=("${NYK_HEADLESS_PACKAGES[@]}")
fi
nyk_ensure_packages "${packages[@]}"

cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DNYK_BUILD_TESTS=OFF
cmake --build build-run --target NYKCONFEditor

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a build-run/NYKCONFEditor "${file[@]}"
fi
exec build-run/NYKCONFEditor "${file[@]}"

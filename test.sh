#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh             the normal build in build/
#   ./test.sh --sanitize  the same tests under AddressSanitizer and UBSan in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
nyk_ensure_packages "${NYK_BUILD_PACKAGES[@]}" "${NYK_TEST_PACKAGES[@]}"

build=build
options=(-DCMAKE_BUILD_TYPE=Debug)
if [ "${1:-}" = "--sanitize" ]; then
    build=build-sanitize
    options+=(-DNYK_SANITIZE=ON)
fi

cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

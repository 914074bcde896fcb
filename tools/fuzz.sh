#!/usr/bin/env bash
# Fuzzes the parameter-file reader for a bounded time: ./tools/fuzz.sh [SECONDS]
# Builds with clang in build-fuzz (AddressSanitizer, UBSan, libFuzzer), seeds
# the run with the fixtures, and fails on any crash, leak, hang or broken check.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
. tools/deps.sh
nyk_ensure_packages "${NYK_BUILD_PACKAGES[@]}" clang libclang-rt-14-dev

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNYK_FUZZ=ON -DNYK_SANITIZE=ON >/dev/null
cmake --build build-fuzz --target fuzz_paramfile

corpus=build-fuzz/corpus
findings=build-fuzz/findings
rm -rf "$findings"
mkdir -p "$corpus" "$findings"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
build-fuzz/tests/fuzz/fuzz_paramfile -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -dict=tests/fuzz/paramfile.dict -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" tests/fuzz/seeds tests/fixtures

#!/usr/bin/env bash
# Runs the window-manager tests many times beside a busy build and counts the
# runs that fail. The window manager's timing changes with the load; a window
# whose fit depends on that timing ends off the screen now and then, which one
# run of the tests rarely shows. Not part of CI: it takes many minutes.
#
#   tools/stress_windowmanager.sh [BUILD [RUNS [JOBS [TEST...]]]]
#
# BUILD is the build folder with the tests (default build), RUNS the runs of
# each test (default 50), JOBS the parallel jobs of the busy build (default 4),
# TEST the tests to run (default tst_windowmanager tst_windowmanager_dialogs).
# The busy build builds this tree from scratch, over and over, in a temporary
# folder; the logs of the failed runs are kept and named at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-50}
jobs=${3:-4}
shift $(($# < 3 ? $# : 3))
tests=("$@")
[ ${#tests[@]} -eq 0 ] && tests=(tst_windowmanager tst_windowmanager_dialogs)

for test in "${tests[@]}"; do
    [ -x "$build/tests/$test" ] || { echo "no $build/tests/$test: build it first" >&2; exit 1; }
done

work=$(mktemp -d)
loadgroup=""
finish() {
    # The busy build runs in a process group of its own, ended as a whole.
    [ -n "$loadgroup" ] && kill -- "-$loadgroup" 2>/dev/null || true
    rm -rf "$work/load"
}
trap finish EXIT

cmake -S . -B "$work/load" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
setsid bash -c "while :; do cmake --build '$work/load' --clean-first -j '$jobs' >/dev/null 2>&1 || true; done" &
loadgroup=$!
echo "busy build: $jobs jobs, process group $loadgroup; logs in $work"

export QT_QPA_PLATFORM=offscreen
for test in "${tests[@]}"; do
    failed=0
    for run in $(seq "$runs"); do
        log="$work/$test.$run.log"
        if timeout 300 "$build/tests/$test" >"$log" 2>&1; then
            rm -f "$log"
        else
            failed=$((failed + 1))
            echo "$test run $run failed:"
            grep -E '^FAIL' "$log" | cut -c1-200 || true
        fi
    done
    echo "$test: $failed of $runs runs failed"
done

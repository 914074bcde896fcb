#!/usr/bin/env bash
# Start-up of the editor with a file, beside a bare Qt window: each program
# runs until its window is drawn and the event loop is idle, then quits (the
# startupquit plugin ends both the same way). Prints the medians of the wall
# time and of the peak memory, and the editor's ratios to the bare window.
#   tools/startup_bench.sh [build-dir] [runs]     (default: build-release, 21)
# Without a DISPLAY it runs on the offscreen platform; under Xvfb:
#   xvfb-run -a tools/startup_bench.sh build-release
# The same commands serve hyperfine or /usr/bin/time -v; the script prints them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build-release}" && pwd)
runs=${2:-21}

editor=$build/NYKCONFEditor
bare=$build/tools/startup/nyk_bare_window
plugins=$build/tools/startup/plugins
for f in "$editor" "$bare" "$plugins/generic"; do
    [ -e "$f" ] || { echo "missing $f: build $build first" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QT_PLUGIN_PATH=$plugins QT_QPA_GENERIC_PLUGINS=startupquit

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/fixtures/paramfile/NYKCCONF.xml "$work/NYKCCONF.xml"
# The editor keeps its settings apart from the user's.
export XDG_CONFIG_HOME=$work/config HOME=$work
# Without a runtime folder Qt makes one in /tmp and leaves it there.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
fi

# One run: "<wall us> <peak KiB>". The time is taken around the program
# alone; the peak memory comes from a second run under /usr/bin/time.
measure() {
    local start end
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1
    end=${EPOCHREALTIME/./}
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1
    echo "$((end - start)) $(cat "$work/rss")"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/bare"
: >"$work/editor"
for ((i = 0; i < runs; ++i)); do
    measure "$bare" >>"$work/bare"
    measure "$editor" "$work/NYKCCONF.xml" >>"$work/editor"
done

bare_us=$(cut -d' ' -f1 "$work/bare" | median)
bare_kb=$(cut -d' ' -f2 "$work/bare" | median)
editor_us=$(cut -d' ' -f1 "$work/editor" | median)
editor_kb=$(cut -d' ' -f2 "$work/editor" | median)
awk -v n="$runs" -v bu="$bare_us" -v bk="$bare_kb" -v eu="$editor_us" -v ek="$editor_kb" 'BEGIN {
    printf "median of %d runs, start to window drawn and idle, then quit\n", n
    printf "  bare Qt window  %8.1f ms  peak %7d KiB\n", bu / 1000, bk
    printf "  editor + file   %8.1f ms  peak %7d KiB\n", eu / 1000, ek
    printf "  ratio           %8.2f     peak %7.2f\n", eu / bu, ek / bk
}'
echo "same measure elsewhere (with QT_PLUGIN_PATH=$plugins QT_QPA_GENERIC_PLUGINS=startupquit):"
echo "  hyperfine -N '$bare' '$editor $work/NYKCCONF.xml'"
echo "  /usr/bin/time -v '$editor' <file>"

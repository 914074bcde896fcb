#!/usr/bin/env bash
# Fuzzes the readers of outside input for a bounded time each:
#   ./tools/fuzz.sh [SECONDS] [TARGET...]
# Builds with clang in build-fuzz (AddressSanitizer, UBSan, libFuzzer), seeds
# each run, and fails on any crash, leak, broken check, or an input that takes
# longer than two seconds (a reader whose cost grows with the structure of
# its input, not only its size, shows that way).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_paramfile fuzz_placeanswer)
. tools/deps.sh
nyk_ensure_packages "${NYK_BUILD_PACKAGES[@]}" clang libclang-rt-14-dev

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNYK_FUZZ=ON -DNYK_SANITIZE=ON >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

# Files heavy in attributes and nesting, of about the size where a reader
# whose cost grows with the square of an element's attributes takes longer
# than the time-out: the fuzzer starts from the edge of that class.
# The format once for each number from 1 to the count.
repeat() { printf "$1" $(seq 1 "$2"); }
structured_seeds() {
    local target=$1 dir=$2
    mkdir -p "$dir"
    case "$target" in
    fuzz_paramfile)
        { printf '<NykConf'; repeat ' a%s=""' 40000; printf '>\n<TIMEZONE>1</TIMEZONE></NykConf>\n'; } >"$dir/attributes.xml"
        { printf '<NykConf><TRIG_PAR0'; repeat " a%s='1'" 20000; printf '>1</TRIG_PAR0><TRIG_PAR1'
          repeat " a%s='1'" 20000; printf '>1</TRIG_PAR1></NykConf>\n'; } >"$dir/key-attributes.xml"
        { printf '<!DOCTYPE NykConf [<!ATTLIST TIMEZONE'; repeat ' a%s CDATA "x"' 40000
          printf '>]><NykConf><TIMEZONE>1</TIMEZONE></NykConf>\n'; } >"$dir/attribute-defaults.xml"
        { printf '<NykConf><TIMEZONE>'; repeat '<a>%.0s' 150000; repeat '</a>%.0s' 150000
          printf '</TIMEZONE></NykConf>\n'; } >"$dir/nested.xml"
        ;;
    fuzz_placeanswer)
        { printf '<searchresults'; repeat ' a%s=""' 180000
          printf '><place display_name="Bern" lat="46.9" lon="7.4"/></searchresults>\n'; } >"$dir/attributes.xml"
        { printf '<searchresults>'; repeat '<a>%.0s' 150000; repeat '</a>%.0s' 150000
          printf '</searchresults>\n'; } >"$dir/nested.xml"
        # Document types whose declarations the reader parses in full, before and after the root.
        { printf '<?xml version="1.0"?><!-- c --><?p x?><!DOCTYPE searchresults [<!ATTLIST searchresults'
          repeat ' a%s CDATA #IMPLIED' 90000; printf '>]><searchresults/>\n'; } >"$dir/attribute-declarations.xml"
        { printf '<searchresults><place display_name="Bern" lat="46.9" lon="7.4"/></searchresults>'
          printf '<!DOCTYPE searchresults ['; repeat '<!ENTITY e%s "x">' 90000; printf ']>\n'; } >"$dir/entities-after-root.xml"
        # A name the list would lay out whole at every repaint.
        { printf '<searchresults><place display_name="'; repeat 'Bahnhofstrasse %s, ' 90000
          printf '" lat="47.4" lon="8.5"/></searchresults>\n'; } >"$dir/long-name.xml"
        ;;
    fuzz_tile)
        # Tiles of every kind, and bodies whose texts, pixel data or scans cost far more than
        # their pixels, at the edge of each class.
        build-fuzz/tests/fuzz/tile_seeds "$dir"
        ;;
    esac
}

export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in "${targets[@]}"; do
    # Inputs up to the reader's own size limit, plus the byte that trips it.
    case "$target" in
    fuzz_paramfile) max_len=4194305 inputs=(tests/fuzz/seeds tests/fixtures) dict=tests/fuzz/paramfile.dict ;;
    fuzz_placeanswer) max_len=2097153 inputs=(tests/fuzz/seeds-placeanswer) dict=tests/fuzz/placeanswer.dict ;;
    fuzz_tile) max_len=1048577 inputs=() dict=tests/fuzz/tile.dict ;;
    *) echo "unknown fuzz target $target" >&2; exit 2 ;;
    esac
    corpus=build-fuzz/corpus/$target
    findings=build-fuzz/findings/$target
    rm -rf "$findings"
    mkdir -p "$corpus" "$findings"
    structured_seeds "$target" "build-fuzz/seeds/$target"
    inputs+=("build-fuzz/seeds/$target")
    echo "== $target, $seconds s"
    "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
        -max_len="$max_len" -dict="$dict" -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "${inputs[@]}"
done

#!/usr/bin/env bash
# Fuzzes the readers of outside input for a bounded time each:
#   ./tools/fuzz.sh [SECONDS] [TARGET...]   each target of the list below, or those named
#   ./tools/fuzz.sh --self-test             how a run judges planted inputs (about a minute)
# Builds with clang in build-fuzz (AddressSanitizer, UBSan, libFuzzer), seeds
# each run, and fails on any crash, leak, broken check, or an input that takes
# longer than two seconds (a reader whose cost grows with the structure of
# its input, not only its size, shows that way). An input found slow is run
# again alone before the run fails: under load, and with the sanitizer
# recycling memory, an input of a few milliseconds can overrun the bound once.
# Only an input slow on every replay fails the run; after one that is not,
# fuzzing goes on for the rest of the time.
set -euo pipefail
cd "$(dirname "$0")/.."

# What a run fuzzes when no target is named, one a line.
all_targets=(
    fuzz_paramfile
    fuzz_placeanswer
    fuzz_tile
)

self_test=false
if [ "${1:-}" = "--self-test" ]; then
    self_test=true
    shift
fi
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
$self_test && targets=(fuzz_paramfile)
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
# The format once for each number from 1 to the count, with the types of a
# declared attribute in turn and the kinds of default given (else all four).
repeat_kinds() {
    local format=$1 count=$2 i
    shift 2
    local types=(CDATA ID IDREF IDREFS ENTITY ENTITIES NMTOKEN NMTOKENS '(u|v)' 'NOTATION (u|v)')
    local defaults=("$@")
    [ ${#defaults[@]} -gt 0 ] || defaults=('#IMPLIED' '#REQUIRED' '#FIXED "u"' "'u'")
    for ((i = 1; i <= count; ++i)); do
        printf "$format" "$i" "${types[i % 10]}" "${defaults[i / 10 % ${#defaults[@]}]}"
    done
}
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
        # Document types that declare attributes of every type, without a
        # default, where the reader compares each with all those before it;
        # and one at the bounds of what is read, with declarations of every kind.
        local none=('#IMPLIED' '#REQUIRED')
        { printf '<!DOCTYPE NykConf [<!ATTLIST NykConf'; repeat_kinds ' a%s %s %s' 40000 "${none[@]}"
          printf '>]><NykConf><TIMEZONE>1</TIMEZONE></NykConf>\n'; } >"$dir/declared-attributes.xml"
        { printf '<!DOCTYPE NykConf [\n'; repeat_kinds '<!ATTLIST K%s a %s %s>\n' 40000 "${none[@]}"
          printf ']>\n<NykConf><TIMEZONE>1</TIMEZONE></NykConf>\n'; } >"$dir/attribute-lists.xml"
        { repeat_kinds '<!DOCTYPE NykConf [<!ATTLIST NykConf a%s %s %s>]>\n' 20000 "${none[@]}"
          printf '<NykConf><!DOCTYPE NykConf [<!ATTLIST TIMEZONE'; repeat_kinds ' a%s %s %s' 20000 "${none[@]}"
          printf '>]><TIMEZONE>1</TIMEZONE></NykConf>\n'; } >"$dir/document-types.xml"
        local subset prologue='<?xml version="1.0"?>\n<!DOCTYPE NykConf SYSTEM "' i
        subset=$(repeat_kinds '<!ATTLIST K a%s %s %s>\n' 8 '#FIXED "u"'
            for ((i = 1; i <= 127; ++i)); do
                printf '<!ELEMENT E%s (#PCDATA|b|c)*><!NOTATION N%s SYSTEM "n"><!-- c --><?p x?>%%p;' $i $i
                printf '<!ELEMENT F%s (b,(c|d)*,e?)+><!ELEMENT G%s EMPTY><!ATTLIST H%s>\n' $i $i $i
            done)
        # 65,536 characters in 1,024 declarations, 8 of them attributes.
        { printf "$prologue"; head -c $((65536 - 33 - ${#subset})) /dev/zero | tr '\0' x
          printf '" [\n%s\n]>\n<NykConf><K/><TIMEZONE>1</TIMEZONE>' "$subset"
          repeat '<K/>%.0s' 1000; printf '</NykConf>\n'; } >"$dir/document-type-bounds.xml"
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

# libFuzzer's exit codes for an input over the time-out, and for a crash or
# broken check.
slow_exit=70
fault_exit=77
limits=(-timeout=2 -timeout_exitcode=$slow_exit -error_exitcode=$fault_exit -rss_limit_mb=2048)

# Whether an input that libFuzzer found slow takes less than two seconds in
# at least one of three runs alone, so that it was slow only under load. A
# replay that fails in another way fails as well. A single run is timed by
# libFuzzer's own report, as its time-out does not always stop one.
slow_only_under_load() {
    local binary=$1 input=$2 run status ms
    for run in 1 2 3; do
        status=0
        "$binary" "${limits[@]}" "$input" >"$input.replay" 2>&1 || status=$?
        ms=$(sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p' "$input.replay")
        if [ "$status" -eq 0 ] && [ -n "$ms" ] && [ "$ms" -lt 2000 ]; then
            echo "== ${input##*/} takes $ms ms when run alone: slow only under load"
            return 0
        elif [ "$status" -eq 0 ] || [ "$status" -eq "$slow_exit" ]; then
            echo "== ${input##*/} is slow when run alone too (replay $run of 3: ${ms:-over 2000} ms)"
        else
            echo "== ${input##*/} fails when run alone (exit $status):"
            cat "$input.replay"
            return 1
        fi
    done
    tail -n 30 "$input.replay"
    return 1
}

# Fuzzes one target until the time is up. A crash, leak or broken check
# ends it at once with libFuzzer's exit code; a slow input only when it is
# slow on its replays too.
#   fuzz TARGET SECONDS MAX_LEN DICTIONARY FINDINGS CORPUS [INPUTS...]
fuzz() {
    local target=$1 seconds=$2 max_len=$3 dict=$4 findings=$5
    shift 5
    local binary=build-fuzz/tests/fuzz/$target end=$((SECONDS + seconds)) left status slow
    while left=$((end - SECONDS)) && [ "$left" -gt 0 ]; do
        status=0
        "$binary" "${limits[@]}" -max_total_time="$left" -max_len="$max_len" ${dict:+-dict="$dict"} \
            -print_final_stats=1 -artifact_prefix="$findings/" "$@" || status=$?
        [ "$status" -eq "$slow_exit" ] || return "$status"
        slow=$(ls -t "$findings"/timeout-* 2>/dev/null | head -n 1 || true)
        if [ -z "$slow" ]; then
            echo "== $target stopped on a slow input, but saved none"
            return 1
        fi
        slow_only_under_load "$binary" "$slow" || return 1
        mv "$slow" "$findings/spurious-${slow##*/}"
        mv "$slow.replay" "$findings/spurious-${slow##*/}.replay"
        echo "== $target: fuzzing on"
    done
}

# Plants an input slow every time, one slow only after other inputs, and one
# that breaks a check, and sees each judged as it must be.
run_self_test() {
    local dir=build-fuzz/self-test input expected status failed=0
    export NYK_FUZZ_PLANTED=1
    for input in planted-spurious planted-slow planted-crash; do
        rm -rf "${dir:?}/$input"
        mkdir -p "$dir/$input/seeds" "$dir/$input/corpus" "$dir/$input/findings"
        printf '%s' "$input" >"$dir/$input/seeds/input"
        status=0
        fuzz fuzz_paramfile 10 64 "" "$dir/$input/findings" "$dir/$input/corpus" "$dir/$input/seeds" \
            >"$dir/$input/log" 2>&1 || status=$?
        case $input in
        planted-spurious) [ "$status" -eq 0 ] && ls "$dir/$input/findings"/spurious-timeout-* >/dev/null 2>&1 ;;
        planted-slow) [ "$status" -ne 0 ] && grep -q "slow when run alone too (replay 3 of 3" "$dir/$input/log" ;;
        planted-crash) [ "$status" -eq "$fault_exit" ] && ! grep -q "run alone" "$dir/$input/log" ;;
        esac && expected=yes || expected=no
        echo "== self-test $input: exit $status, as expected: $expected (log: $dir/$input/log)"
        [ "$expected" = yes ] || failed=1
    done
    unset NYK_FUZZ_PLANTED
    return "$failed"
}

export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if $self_test; then
    run_self_test
    exit
fi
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
    fuzz "$target" "$seconds" "$max_len" "$dict" "$findings" "$corpus" "${inputs[@]}"
done

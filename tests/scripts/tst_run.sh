#!/usr/bin/env bash
# run.sh hands the editor the file named on its command line as an absolute
# path, resolved from the folder the user called it in, with every byte of the
# name kept; a file that does not exist is handed on the same way (the editor
# then starts without a file).
#   tst_run.sh SOURCE-TREE
set -uo pipefail
. "$(dirname "$0")/stubs.sh"
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
make_checkout "$1" "$work"
data=$work/data
mkdir -p "$data/sub dir"

# expect NAME FOLDER DISPLAY SCRIPT-AS-TYPED [ARGUMENT] -- [PATH THE EDITOR GETS]
expect() {
    local name=$1 folder=$2 display=$3 script=$4
    shift 4
    local argument=()
    [ "$1" = -- ] || { argument=("$1"); shift; }
    shift
    local wanted=("$@")
    [ ${#argument[@]} -eq 0 ] || [ "${argument[0]}" = missing.xml ] || : >"$folder/${argument[0]}"
    cd "$folder" || exit 1
    run_case "$name" ${display:+DISPLAY=$display} -- "$script" "${argument[@]}"
    if [ "$status" -ne 0 ]; then
        fail "run.sh ended with $status"
    elif [ ! -e "$started" ]; then
        fail "the editor was not started"
    else
        started_with
        [ "${editor_arguments[*]@Q}" = "${wanted[*]@Q}" ] ||
            fail "the editor got (${editor_arguments[*]@Q}), not (${wanted[*]@Q})"
    fi
}

expect "relative name, another folder" "$data" :1 ../nykconf/run.sh mine.xml -- "$data/mine.xml"
expect "blanks in folder and name" "$data" :1 ../nykconf/run.sh "sub dir/my file.xml" -- "$data/sub dir/my file.xml"
expect "leading dash" "$data" :1 ../nykconf/run.sh -mine.xml -- "$data/-mine.xml"
expect "UTF-8 name" "$data" :1 ../nykconf/run.sh "Zürich Ost – ñ.xml" -- "$data/Zürich Ost – ñ.xml"
expect "Latin-1 name" "$data" :1 ../nykconf/run.sh $'Z\xfcrich.xml' -- "$data/"$'Z\xfcrich.xml'
expect "line breaks in the name" "$data" :1 ../nykconf/run.sh $'two\r\nlines\n' -- "$data/"$'two\r\nlines\n'
expect "parent folder" "$data/sub dir" :1 ../../nykconf/run.sh ../mine.xml -- "$data/mine.xml"
expect "absolute path" / :1 "$checkout/run.sh" "$data/mine.xml" -- "$data/mine.xml"
expect "missing file" "$data" :1 ../nykconf/run.sh missing.xml -- "$data/missing.xml"
expect "no file" "$data" :1 ../nykconf/run.sh --
expect "no display, under xvfb-run" "$data" "" ../nykconf/run.sh "sub dir/my file.xml" -- "$data/sub dir/my file.xml"
grep -q '^xvfb-run -a ' "$calls" || { case_name="no display"; fail "xvfb-run was not used"; }

[ "$failures" -eq 0 ] && echo "PASS run.sh hands on the file it is given"
[ "$failures" -eq 0 ]

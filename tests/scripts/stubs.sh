# A copy of the set-up scripts in a folder of its own, with stubs for all they
# call outside: the package tools, sudo, cmake, ctest, xvfb-run and the editor
# record each call instead of acting. PATH holds the stubs and the few real
# tools the scripts use, nothing else, so that sudo is missing where a case
# leaves it out, even on a machine that has one.
#
# The stubs read STUB_UID (what "id -u" says), STUB_MISSING (the packages
# dpkg-query reports as not installed, "*" for all) and STUB_SUDO ("works",
# "refuses", or unset for no sudo at all).

# Sets $checkout, $bin, $calls (one line per call) and $started (the editor's
# folder, then each argument, each ended by a NUL; absent until it starts).
make_checkout() {
    local source=$1 folder=$2
    checkout=$folder/nykconf
    bin=$folder/bin
    calls=$folder/calls
    started=$folder/started
    mkdir -p "$checkout/tools" "$checkout/build-run" "$bin" "$folder/sudo"
    cp "$source/run.sh" "$source/test.sh" "$checkout/"
    cp "$source/tools/deps.sh" "$checkout/tools/"
    local tool
    for tool in bash env dirname realpath nproc grep; do
        ln -s "$(command -v "$tool")" "$bin/$tool"
    done
    write_stub "$checkout/build-run/NYKCONFEditor" \
        "{ printf '%s\0' \"\$PWD\"; [ \$# -eq 0 ] || printf '%s\0' \"\$@\"; } >'$started'"
    write_stub "$bin/id" '[ "$1" = -u ] && echo "$STUB_UID"'
    write_stub "$bin/dpkg-query" 'case " $STUB_MISSING " in
*" ${!#} "* | *" * "*) echo "dpkg-query: no packages found matching ${!#}" >&2; exit 1 ;;
esac
echo "install ok installed"'
    write_stub "$bin/apt-get" ''
    write_stub "$bin/cmake" ''
    write_stub "$bin/ctest" ''
    write_stub "$bin/xvfb-run" '[ "$1" = -a ] && shift; exec "$@"'
    # Put on PATH only by the cases that have sudo.
    write_stub "$folder/sudo/sudo" '[ "$STUB_SUDO" = works ] || { echo "user is not in the sudoers file." >&2; exit 1; }
exec "$@"'
}

# A script that records its name and arguments, then runs BODY.
write_stub() {
    local file=$1 body=$2
    printf '#!/usr/bin/env bash\necho "%s $*" >>"%s"\n%s\n' "${file##*/}" "$calls" "$body" >"$file"
    chmod +x "$file"
}

# run_case NAME [VAR=VALUE...] -- COMMAND...: runs COMMAND in the current
# folder with only the given variables and the stubs' PATH; sets $status and
# $output (what it printed).
run_case() {
    case_name=$1
    shift
    local vars=() path=$bin
    while [ "$1" != -- ]; do
        vars+=("$1")
        [[ $1 == STUB_SUDO=* ]] && path=$path:${bin%/bin}/sudo
        shift
    done
    shift
    rm -f "$started"
    : >"$calls"
    output=$(env -i PATH="$path" STUB_UID=1000 STUB_MISSING= "${vars[@]}" "$@" 2>&1)
    status=$?
}

failures=0
fail() {
    echo "FAIL $case_name: $*"
    [ -z "$output" ] || printf '  it printed:\n%s\n' "$output"
    failures=$((failures + 1))
}

# The arguments the editor stub was started with, one array entry each.
started_with() {
    local entries=()
    mapfile -d '' entries <"$started"
    editor_folder=${entries[0]}
    editor_arguments=("${entries[@]:1}")
}

#!/usr/bin/env bash
# The packages run.sh and test.sh install: run.sh what building and running
# the editor needs, test.sh that and what the tests need, each package once.
# Root installs with apt-get, another user through sudo; a user without sudo,
# or whom sudo refuses, is told which packages to ask an administrator for and
# the script stops before it builds. With every package there, neither sudo
# nor apt-get is called at all.
#   tst_deps.sh SOURCE-TREE
set -uo pipefail
. "$(dirname "$0")/stubs.sh"
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
make_checkout "$1" "$work"
cd "$checkout" || exit 1

# What the script called, one line per call: "apt-get install -y -qq a b";
# through sudo that is "sudo apt-get ..." and then the same "apt-get ...".
called() { grep -q "^$1" "$calls"; }

expect_ran() {
    [ "$status" -eq 0 ] || fail "ended with $status"
    called "$1" || fail "did not go on to $1"
}
expect_no_install() {
    if called apt-get || called sudo; then
        fail "called $(grep -E '^(apt-get|sudo)' "$calls" | head -1)"
    fi
}
# Installs all packages before "--", none after it, and names each once.
expect_installed() {
    local installed announced p
    installed=" $(sed -n 's/^apt-get install -y -qq //p' "$calls") "
    announced=" $(sed -n 's/^Installing[^:]*: //p' <<<"$output") "
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        [[ $installed == *" $1 "* ]] || fail "did not install $1 (installed:$installed)"
        shift
    done
    [ $# -eq 0 ] || shift
    for p in "$@"; do
        [[ $installed != *" $p "* ]] || fail "installed $p, which it does not need (installed:$installed)"
    done
    for p in "$installed" "$announced"; do
        [ -z "$(tr ' ' '\n' <<<"$p" | sed '/^$/d' | sort | uniq -d)" ] || fail "named a package twice:$p"
    done
    [ "$installed" = "$announced" ] || fail "installed$installed but announced$announced"
}
expect_stopped() {
    [ "$status" -ne 0 ] || fail "went on without the packages"
    ! called cmake || fail "built without the packages"
    ! called apt-get || fail "called apt-get"
    [[ $output == *"apt-get install $1"* ]] || fail "did not name the command to ask for (apt-get install $1)"
}

tests_only="time openbox libxcb1-dev"

for uid in 0 1000; do
    for sudo in "" STUB_SUDO=works; do
        who="uid $uid ${sudo:-without sudo}"
        run_case "$who, run.sh, all installed" STUB_UID=$uid $sudo DISPLAY=:1 -- ./run.sh
        expect_ran NYKCONFEditor
        expect_no_install
        run_case "$who, run.sh without display, all installed" STUB_UID=$uid $sudo -- ./run.sh
        expect_ran NYKCONFEditor
        expect_no_install
        run_case "$who, test.sh, all installed" STUB_UID=$uid $sudo -- ./test.sh
        expect_ran ctest
        expect_no_install
    done
done

run_case "root, run.sh, nothing installed" STUB_UID=0 STUB_MISSING="*" DISPLAY=:1 -- ./run.sh
expect_ran NYKCONFEditor
expect_installed cmake g++ qt6-base-dev -- xvfb xauth $tests_only
! called sudo || fail "root used sudo"

run_case "root, run.sh without display, nothing installed" STUB_UID=0 STUB_MISSING="*" -- ./run.sh
expect_ran NYKCONFEditor
expect_installed cmake g++ qt6-base-dev xvfb xauth -- $tests_only

run_case "root, test.sh, nothing installed" STUB_UID=0 STUB_MISSING="*" -- ./test.sh
expect_ran ctest
expect_installed cmake g++ qt6-base-dev xvfb openbox libxcb1-dev time

run_case "user with sudo, test.sh, openbox missing" STUB_SUDO=works STUB_MISSING=openbox -- ./test.sh
expect_ran ctest
expect_installed openbox
called "sudo apt-get install" || fail "did not install through sudo"

run_case "user without sudo, run.sh without display, xvfb missing" STUB_MISSING=xvfb -- ./run.sh
expect_stopped xvfb
run_case "user without sudo, test.sh, two missing" STUB_MISSING="openbox libxcb1-dev" -- ./test.sh
expect_stopped "openbox libxcb1-dev"
run_case "user whom sudo refuses, test.sh, openbox missing" STUB_SUDO=refuses STUB_MISSING=openbox -- ./test.sh
expect_stopped openbox

[ "$failures" -eq 0 ] && echo "PASS the scripts install what they need, or say what to ask for"
[ "$failures" -eq 0 ]

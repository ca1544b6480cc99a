#!/usr/bin/env bash
# zattool's bash completion, sourced into bash as bash-completion loads it,
# asking the program given: the commands, a command's options, an option's
# names, and file names for MOVIE and OUT.
#
#   bash_completion_test.sh COMPLETION_FILE ZATTOOL
set -uo pipefail
zattool=$(realpath "$2")
# shellcheck disable=SC1090 # the file under test, given by the caller
source "$1" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch game1.ZAT other.zat notes.txt picture.PNG anim.gif
mkdir saves

failures=0
# Completes the words (the last is the one being typed) and compares the
# sorted answers with the expected ones.
expect() {
    local expected=$1
    shift
    COMP_WORDS=(zattool "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _zattool "$zattool"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
    if [[ $got != "$expected" ]]; then
        echo "zattool $*: got '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

expect "dump" d
expect "events export" e
expect "--help --version" --
expect "check" help ch
expect "--chart --chart-value --csv" stats --c
expect "--steps-per-turn" export --st
expect "mine_units minefields" stats --chart-value mi
expect "gif" export --format g
expect "game1.ZAT other.zat saves" info ""
expect "game1.ZAT other.zat saves" check game1.ZAT ""
expect "picture.PNG saves" frame --turn 3 game1.ZAT ""
expect "anim.gif saves" export --from 2 game1.ZAT ""
expect "" frame --turn ""
expect "saves" publish ""
expect "game1.ZAT other.zat saves" publish saves ""
expect "game1.ZAT other.zat saves" publish saves game1.ZAT ""
expect "saves" publish --page-dir ""
expect "--page-dir" publish --p
expect "--force --help --host --options" restore-state --
expect "saves" restore-state --host ""
expect "p pm ps psm" restore-state --options p
expect "game1.ZAT other.zat saves" salvage --bogus ""
expect "game1.ZAT other.zat saves" salvage game1.ZAT ""
expect "game1.ZAT other.zat saves" info -- --json ""
expect "" frobnicate ""
[[ $failures -eq 0 ]] && echo "all completions as expected"
exit "$failures"

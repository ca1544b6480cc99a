#!/usr/bin/env bash
# The bash completions of zat and zatplay, sourced into bash as
# bash-completion loads them, asking the programs given: their options as
# their --help lists them, a movie's name for zat (without .ZAT), a movie
# file for zatplay.
#
#   programs_completion_test.sh PACKAGING_FOLDER ZAT ZATPLAY
set -uo pipefail
# shellcheck disable=SC1091 # the files under test, given by the caller
source "$1/zat.bash-completion" && source "$1/zatplay.bash-completion" || exit 1
zat=$(realpath "$2")
zatplay=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch game1.ZAT other.zat notes.txt
mkdir saves

failures=0
# expect EXPECTED FUNCTION PROGRAM WORD...: completes the words (the last is
# the one being typed) and compares the sorted answers.
expect() {
    local expected=$1 function=$2 program=$3
    shift 3
    COMP_WORDS=("$(basename "$program")" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$function" "$program"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
    if [[ $got != "$expected" ]]; then
        echo "$(basename "$program") $*: got '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

expect "--brief --help --version" _zat "$zat" --
expect "/? /M /P /S /W" _zat "$zat" /
expect "/Wsaves/" _zat "$zat" /Ws
expect "game1 other" _zat "$zat" ""
expect "game1" _zat "$zat" /Wsaves g
expect "--help --version" _zatplay "$zatplay" --
expect "/F" _zatplay "$zatplay" /F
expect "game1.ZAT other.zat saves" _zatplay "$zatplay" ""
expect "game1.ZAT" _zatplay "$zatplay" /F g
[[ $failures -eq 0 ]] && echo "all completions as expected"
exit "$failures"

#!/usr/bin/env bash
# Power cuts during the real zattool program's writes: each run below is
# traced, and zat-crash-states (tests/support/crash_states_main.cpp)
# lists every on-disk state a power cut may leave before each of its file
# calls, and after the last, under the POSIX minimum and under ext4
# data=ordered (the rules: tests/support/crash_file_system.h and
# crash_states.h). In each state every file of the folder must be as it
# was before the run or whole as the run without a power cut leaves it
# (absent when it was not there before): no name the run writes may hold
# a part of a file. A file under a name that neither run has (a temporary
# one) is left alone. The run again must then leave every file whole.
#
#   crash_states.sh ZATTOOL ZAT SAMPLEGAME ZAT-CRASH-STATES
#
# The runs: zattool salvage of a torn movie to a new file and over an
# older copy, and zattool publish into a new site and over an older one.
# The sample: every 3rd state of each run; every state with ZAT_CRASH_ALL=1
# (or every Kth with ZAT_CRASH_SAMPLE=K), e.g.
#   ZAT_CRASH_ALL=1 ctest --test-dir build -R ZattoolCrashStates --output-on-failure
# ZAT_CRASH_JOBS trials at a time ($(nproc)).
set -uo pipefail
zattool_program=$(realpath "$1")
zat_program=$(realpath "$2")
samplegame_program=$(realpath "$3")
crash_states=$(realpath "$4")
source "$(dirname "$0")/../support/crash_states.sh"
crash_setup

# The movies: game1.ZAT of 5 turns; torn.ZAT, the same with a part of turn 6
# after it (as a run killed while it appends leaves the movie); old.ZAT,
# the movie after turn 3. A page of zatplay's files in page/.
(
  mkdir -p "$work/game" && cd "$work/game" || exit 1
  for turn in 1 2 3 4 5 6; do
    "$samplegame_program" --seed 3 --turn "$turn" host
    "$zat_program" /Whost game1 > /dev/null || exit 1
    [ "$turn" = 3 ] && cp game1.ZAT ../old.ZAT
    [ "$turn" = 5 ] && cp game1.ZAT ../game1.ZAT
  done
  head -c $(($(stat -c %s ../game1.ZAT) + 100)) game1.ZAT > ../torn.ZAT
  mkdir ../page && for file in index.html zatplay-page.js zatplay-story.js zatplay.css favicon.svg zatplay-overlay.js zatplay.js; do
    echo "// $file" > "../page/$file"
  done
) || { echo "could not record the sample game" >&2; exit 1; }

# NAME|FILES (NAME=what it holds, of those above; a folder: a site published from it)|ARGUMENTS
scenarios="salvage|game1.ZAT=torn.ZAT|salvage game1.ZAT copy.ZAT
salvage-over|game1.ZAT=torn.ZAT copy.ZAT=old.ZAT|salvage game1.ZAT copy.ZAT
publish|game1.ZAT=game1.ZAT page=page|publish --page-dir page site game1.ZAT
publish-over|game1.ZAT=game1.ZAT page=page site=old.ZAT|publish --page-dir page site game1.ZAT"
names=$(cut -d '|' -f 1 <<< "$scenarios")

scenario_arguments() { grep "^$1|" <<< "$scenarios" | cut -d '|' -f 3; }

# base-NAME/ before the run, clean-NAME/ after it (traced there, trace-NAME).
prepare() {
  local name=$1 files file arguments
  files=$(grep "^$name|" <<< "$scenarios" | cut -d '|' -f 2)
  arguments=$(scenario_arguments "$name")
  mkdir "$work/base-$name"
  for file in $files; do
    if [ "${file%%=*}" = site ]; then
      mkdir "$work/base-$name/old" && cp "$work/${file#*=}" "$work/base-$name/old/game1.ZAT" &&
        (cd "$work/base-$name/old" && "$zattool_program" publish --page-dir ../page ../site game1.ZAT > /dev/null) &&
        rm -r "$work/base-$name/old" || return 1
    else
      cp -r "$work/${file#*=}" "$work/base-$name/${file%%=*}"
    fi
  done
  cp -a "$work/base-$name" "$work/clean-$name"
  # shellcheck disable=SC2086 # the arguments are words
  crash_trace "$work/clean-$name" "$work/trace-$name" "$zattool_program" $arguments > /dev/null 2>&1 || return 1
  crash_list "$name"
}

# Each file of folder $2 against the base and the clean run of scenario
# $1: a line per file that is neither ("game1.png: 1200 bytes of something
# else"); with $3 = whole, also per file that is not whole.
files_against() {
  local name=$1 dir=$2 whole=${3:-} path
  (cd "$work/base-$name" && find . -type f; cd "$work/clean-$name" && find . -type f; cd "$dir" && find . -type f) |
    sort -u | while read -r path; do
    path=${path#./}
    local base="$work/base-$name/$path" clean="$work/clean-$name/$path" here="$dir/$path"
    if [ ! -e "$base" ] && [ ! -e "$clean" ]; then
      continue # a temporary name
    elif [ -e "$here" ] && [ -e "$clean" ] && cmp -s "$here" "$clean"; then
      continue
    elif [ -n "$whole" ]; then
      echo "$path: $([ -e "$here" ] && echo "$(stat -c %s "$here") bytes, not whole" || echo absent)"
    elif [ -e "$base" ] && [ -e "$here" ] && cmp -s "$here" "$base"; then
      continue
    elif [ ! -e "$base" ] && [ ! -e "$here" ]; then
      continue
    elif [ -e "$here" ]; then
      echo "$path: $(stat -c %s "$here") bytes of something else"
    else
      echo "$path: absent (it was there)"
    fi
  done
}

# One state: "ok" or "failure", the scenario, what happened.
trial() {
  local name id models point words arguments problems
  IFS=$'\t' read -r name id models point words <<< "$1"
  local dir="$work/trial-$name-$id"
  crash_write "$name" "$id" "$dir" || { printf 'failure\t%s\t%s: state %s not written\n' "$name" "$name" "$id"; return; }
  problems=$(files_against "$name" "$dir")
  arguments=$(scenario_arguments "$name")
  # shellcheck disable=SC2086 # the arguments are words
  (cd "$dir" && timeout "${ZAT_CRASH_TIMEOUT:-60}" "$zattool_program" $arguments > /dev/null 2>&1)
  local code=$? again
  again=$(files_against "$name" "$dir" whole)
  [ -z "$again" ] || problems+="${problems:+; }the run again (exit $code) leaves $(tr '\n' ';' <<< "$again")"
  rm -rf "$dir"
  if [ -n "$problems" ]; then
    printf 'failure\t%s\t%s, %s, %s: state %s [%s]: %s\n' "$name" "$name" "$point" "$models" "$id" "$words" \
      "$(tr '\n' ';' <<< "$problems" | sed 's/;$//; s/;/; /g')"
  else
    printf 'ok\t%s\t\n' "$name"
  fi
}
export -f trial files_against scenario_arguments crash_write
export work scenarios zattool_program crash_states

: > "$work/points"
for name in $names; do
  prepare "$name" || { echo "$name: the run without a power cut fails" >&2; exit 1; }
done
crash_run trial "$work/points" > "$work/verdicts"
[ -n "${ZAT_CRASH_KEEP:-}" ] && cp "$work"/list-* "$ZAT_CRASH_KEEP"/
# shellcheck disable=SC2086 # the names are words
crash_report $names

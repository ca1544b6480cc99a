#!/usr/bin/env bash
# The real zat program, faulted by the system: strace makes one system call
# of a run fail, or kills the run as it makes that call, for every call the
# program makes in a run without a fault, in turn (the points and how they
# are chosen: tests/support/strace_points.sh). After each, the movie and the
# state file must be as a run without a fault leaves them, or the run must
# have failed or been killed, and a second run without a fault must leave
# them so, byte for byte (a host's batch runs the turn again when it sees a
# run fail or die). A run that outlives ZAT_FAULT_TIMEOUT seconds (60) is
# damage too.
#
#   strace_faults.sh ZAT SAMPLEGAME
#
# Five runs are faulted: one that starts a movie, one that records turn 6,
# one that records turn 6 of an older recording (a state file without its
# seal), a turn without changes (the host files of turn 5 written anew with
# what they held), and turn 6 recorded with --brief (its line written as
# the program ends, whatever ends it). ZAT_FAULT_SAMPLE=K tries about every Kth point (1:
# all of them; 2 unless set), ZAT_FAULT_JOBS trials at a time ($(nproc)).
# Prints the syscalls, the points tried and the points that left damage,
# and fails when any did.
set -uo pipefail
zat=$1
samplegame=$2
source "$(dirname "$0")/../support/strace_points.sh"
strace_fault_setup

# The arguments of the run that a case faults.
arguments_of() {
  if [ "$1" = brief ]; then echo "--brief /Whost game1"; else echo "/Whost game1"; fi
}

# base-NAME/ holds the files before the faulted run; clean-NAME/ after a run
# without a fault, and trace-NAME that run's system calls.
prepare() {
  local name=$1 turns=$2 unsealed=$3 unchanged=$4
  local base="$work/base-$name"
  mkdir -p "$base"
  (
    cd "$base" || exit 1
    for ((turn = 1; turn <= turns; ++turn)); do
      "$samplegame" --seed 3 --turn "$turn" host
      "$zat" /Whost game1 > /dev/null || exit 1
      [ "$unsealed" = 1 ] && truncate -s 8510 game1.TMP
    done
    if [ "$unchanged" = 1 ]; then
      # Written anew with what they held, a second later.
      for file in host/*; do touch -d "@$(($(stat -c %Y "$file") + 1))" "$file"; done
    else
      "$samplegame" --seed 3 --turn $((turns + 1)) host
    fi
  ) || return 1
  cp -a "$base" "$work/clean-$name"
  # shellcheck disable=SC2046 # the arguments are words
  (cd "$work/clean-$name" && strace -f -qq -o "$work/trace-$name" "$zat" $(arguments_of "$name") > /dev/null 2>&1) || return 1
  # A turn without changes is a turn all the same.
  ! cmp -s "$base/game1.ZAT" "$work/clean-$name/game1.ZAT"
}

same_as_clean() {
  local name=$1 dir=$2
  cmp -s "$dir/game1.ZAT" "$work/clean-$name/game1.ZAT" && cmp -s "$dir/game1.TMP" "$work/clean-$name/game1.TMP"
}

# What a folder holds against the clean run: "movie 4119 bytes, state 8542
# bytes (clean: 4429, 8542)".
files_against_clean() {
  local name=$1 dir=$2
  size() { if [ -e "$1" ]; then stat -c %s "$1"; else echo none; fi; }
  echo "movie $(size "$dir/game1.ZAT") bytes, state $(size "$dir/game1.TMP") bytes" \
    "(clean: $(size "$work/clean-$name/game1.ZAT"), $(size "$work/clean-$name/game1.TMP"))"
}

# One point: prints "ok", "complete" (killed with the turn complete),
# "missed" or "damage", a tab and what happened.
trial() {
  local index name call n when mode text
  IFS=$'\t' read -r index name call n when mode text <<< "$1"
  local trial="$work/trial-$index" log="$work/log-$index" what="$name, $call call $n ${mode/=/ } [$text]"
  cp -a "$work/base-$name" "$trial"
  # shellcheck disable=SC2046 # the arguments are words
  (cd "$trial" && strace_points_inject "$log" "$call" "$when" "$mode" "$zat" $(arguments_of "$name") > /dev/null 2>&1)
  local code=$? landed verdict=ok
  landed=$(strace_points_landed "$log" "$text")
  if [ "$code" -eq 124 ]; then
    verdict="damage"$'\t'"damage: $what: the run hangs"
  elif [ "$landed" != yes ]; then
    verdict="missed"$'\t'"missed: $what: $landed"
  elif [ "${mode%%=*}" = error ] && [ "$code" -eq 0 ]; then
    same_as_clean "$name" "$trial" ||
      verdict="damage"$'\t'"damage: $what: exit 0, but the turn is not recorded: $(files_against_clean "$name" "$trial")"
  else
    [ "$mode" = signal=KILL ] && same_as_clean "$name" "$trial" && verdict=complete
    # shellcheck disable=SC2046 # the arguments are words
    (cd "$trial" && timeout "${ZAT_FAULT_TIMEOUT:-60}" "$zat" $(arguments_of "$name") > /dev/null 2>&1)
    local again=$?
    if [ "$again" -ne 0 ] || ! same_as_clean "$name" "$trial"; then
      verdict="damage"$'\t'"damage: $what (exit $code): the run after it exits $again and leaves other files: $(files_against_clean "$name" "$trial")"
    fi
  fi
  rm -rf "$trial" "$log"
  printf '%s\t%s\n' "$verdict" "$name"
}
export -f trial arguments_of same_as_clean files_against_clean strace_points_inject strace_points_landed strace_points_key
export work zat

prepare new 0 0 0 || { echo "could not record the sample game" >&2; exit 1; }
prepare turn6 5 0 0 || exit 1
prepare older 5 1 0 || exit 1
prepare unchanged 5 0 1 || exit 1
prepare brief 5 0 0 || exit 1
for name in new turn6 older unchanged brief; do strace_points_list "$name" "$work/trace-$name"; done > "$work/all"
strace_points_sample "$sample" < "$work/all" > "$work/points"
echo "syscalls after start-up:"
strace_points_names < "$work/all" | sed 's/^/  /'
echo "fault points: $(wc -l < "$work/all") in all, $(wc -l < "$work/points") tried (ZAT_FAULT_SAMPLE=$sample)"

strace_points_run trial "$work/points" > "$work/verdicts"
grep -h -e '^damage' -e '^missed' "$work/verdicts" | cut -f 2 | sort
for name in new turn6 older unchanged brief; do
  echo "$name: $(grep -v '^missed' "$work/verdicts" | grep -c $'\t'"$name\$") points, $(grep -c "^damage.*"$'\t'"$name\$" "$work/verdicts") leaving damage"
done
tried=$(grep -c -v '^missed' "$work/verdicts")
damaged=$(grep -c '^damage' "$work/verdicts")
complete=$(grep -c '^complete' "$work/verdicts")
missed=$(grep -c '^missed' "$work/verdicts")
echo "fault points tried: $tried, leaving damage: $damaged, killed with the turn complete: $complete," \
  "not reached: $missed ($(($(date +%s) - started)) s)"
[ "$damaged" -eq 0 ]

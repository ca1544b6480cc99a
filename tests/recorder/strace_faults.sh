#!/usr/bin/env bash
# The real zat program, faulted by the system: strace makes one system call
# of a run fail (EIO), or kills the run as it makes that call, for every call
# of every kind that opens, writes, syncs, renames, truncates, removes, locks
# or closes a file, in turn. After each, the movie and the state file must be
# as a run without a fault leaves them, or the run must have failed or been
# killed, and a second run without a fault must leave them so, byte for byte
# (a host's batch runs the turn again when it sees a run fail or die).
#
#   strace_faults.sh ZAT SAMPLEGAME
#
# Three runs are faulted: one that starts a movie, one that records turn 6,
# and one that records turn 6 of an older recording (a state file without
# its seal). Prints the points tried and the points that left damage, and
# fails when any did.
set -uo pipefail
zat=$1
samplegame=$2
command -v strace > /dev/null || { echo "strace is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

calls=(openat close write pwrite64 fsync ftruncate rename renameat renameat2 unlink unlinkat flock)
modes=(error=EIO signal=KILL)

# base-NAME/ holds the files before the faulted run; clean-NAME/ after a run
# without a fault.
prepare() {
  local name=$1 turns=$2 unsealed=$3
  local base="$work/base-$name"
  mkdir -p "$base"
  (
    cd "$base" || exit 1
    for ((turn = 1; turn <= turns; ++turn)); do
      "$samplegame" --seed 3 --turn "$turn" host
      "$zat" /Whost game1 > /dev/null || exit 1
      [ "$unsealed" = 1 ] && truncate -s 8510 game1.TMP
    done
    "$samplegame" --seed 3 --turn $((turns + 1)) host
  ) || return 1
  cp -a "$base" "$work/clean-$name"
  (cd "$work/clean-$name" && "$zat" /Whost game1 > /dev/null) || return 1
}

same_as_clean() {
  local name=$1 dir=$2
  cmp -s "$dir/game1.ZAT" "$work/clean-$name/game1.ZAT" && cmp -s "$dir/game1.TMP" "$work/clean-$name/game1.TMP"
}

tried=0
damaged=0
complete=0

fault_every_call() {
  local name=$1
  local trial="$work/trial-$name"
  for call in "${calls[@]}"; do
    for mode in "${modes[@]}"; do
      for ((n = 1; ; ++n)); do
        rm -rf "$trial"
        cp -a "$work/base-$name" "$trial"
        { (cd "$trial" && strace -f -qq -o "$trial/strace.log" -e trace="$call" \
          -e inject="$call:$mode:when=$n" "$zat" /Whost game1 > /dev/null 2>&1); } 2> /dev/null
        code=$?
        grep -q -e '(INJECTED)' -e 'killed by SIGKILL' "$trial/strace.log" || break
        tried=$((tried + 1))
        rm -f "$trial/strace.log"
        if same_as_clean "$name" "$trial"; then
          # Recorded: a failure after the state file was in place is not
          # reported; a kill there leaves the turn complete, and the run
          # after it must find it so.
          [ "$mode" = error=EIO ] && continue
          complete=$((complete + 1))
        fi
        if [ "$mode" = error=EIO ] && [ "$code" -eq 0 ]; then
          echo "damage: $name, $call call $n failed: exit 0, but the turn is not recorded"
          damaged=$((damaged + 1))
          continue
        fi
        (cd "$trial" && "$zat" /Whost game1 > /dev/null 2>&1)
        again=$?
        if [ "$again" -ne 0 ] || ! same_as_clean "$name" "$trial"; then
          echo "damage: $name, $call call $n ${mode%%=*}: the run after it exits $again and leaves other files"
          damaged=$((damaged + 1))
        fi
      done
    done
  done
}

prepare new 0 0 || { echo "could not record the sample game" >&2; exit 1; }
prepare turn6 5 0 || exit 1
prepare older 5 1 || exit 1
for name in new turn6 older; do
  before=$tried
  fault_every_call "$name"
  echo "$name: $((tried - before)) points"
done
echo "fault points tried: $tried, leaving damage: $damaged, killed with the turn complete: $complete"
[ "$damaged" -eq 0 ]

#!/usr/bin/env bash
# Fuzzes zat, zatplay and zattool with libFuzzer under AddressSanitizer and UBSan.
#
#   tools/run-fuzz.sh [seconds]      (60 unless given: how long each target runs)
#
# Builds everything with clang into build-fuzz/ (ZAT_FUZZ), writes seed
# inputs from the sample game into build-fuzz/fuzz/seeds/<target>/, and runs
# every target at once for the given time; what a target learns is kept in
# build-fuzz/fuzz/corpus/<target>/ for the next run. Fails when a target
# finds a crash, a hang, a leak or a sanitizer report, and names the file
# the input was written to: reproduce it with
#   build-fuzz/tests/fuzz/zat-fuzz-replay <target> <file>
# and, once it is fixed, keep it in tests/fuzz/crashers/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash tools/install-deps.sh
build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -DZAT_FUZZ=ON -DZAT_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

work="$PWD/$build/fuzz"
zat="$PWD/$build/recorder/zat"
samplegame="$PWD/$build/tools/zat-samplegame"
seedpack="$PWD/$build/tests/fuzz/zat-fuzz-seed"
# The targets and how many commands each one's first byte picks from, as
# the replay driver lists them (tests/fuzz/fuzz_targets.h; zattool's
# commands come from its table): a new target needs its seeds below.
declare -A picks
targets=()
while read -r target count; do
  targets+=("$target")
  picks[$target]=$count
done < <("$PWD/$build/tests/fuzz/zat-fuzz-replay" --list)
# The targets write their files for every input: into memory where there is
# a tmpfs, which doubles the recorder's speed; a target that crashed leaves
# its folder behind, so all of them go when the script ends.
scratch=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch=/dev/shm; fi
TMPDIR=$(mktemp -d "$scratch/zat-fuzz-run.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp}

# Seeds: the sample game recorded turn by turn, with all options and with
# planets only. Each turn gives the recorder's target that turn's host files
# with the state file and the movie before it (none for the first turn), and
# the player's and zattool's targets the movie after it.
rm -rf "$work/seeds" "$work/game"
for target in "${targets[@]}"; do mkdir -p "$work/seeds/$target"; done
for options in 0 1; do
  game="$work/game/$options"
  mkdir -p "$game"
  (
    cd "$game"
    flag=()
    [ "$options" = 1 ] && flag=(/P)
    for turn in 1 2 3 4 6 8; do
      "$samplegame" --seed 1 --turn "$turn" host
      state=-; movie=-
      [ -e game1.TMP ] && state=game1.TMP && movie=game1.ZAT
      "$seedpack" "$work/seeds/fuzz_recorder_run/turn$turn-options$options" "$options" \
        host/XYPLAN.HST host/Race.nm host/Ship.hst host/BDATA.HST host/Mines.hst "$state" "$movie"
      "$zat" /Whost "${flag[@]}" game1 >/dev/null
      cp game1.ZAT "$work/seeds/fuzz_player_movie/turn$turn-options$options.zat"
      # zattool's targets, each with as many picks as it has: a first byte
      # that picks the command, then the movie.
      for target in "${targets[@]}"; do
        for ((pick = 0; pick < picks[$target]; pick++)); do
          { printf "\\$(printf '%03o' "$pick")"; cat game1.ZAT; } > "$work/seeds/$target/turn$turn-options$options-$pick.zat"
        done
      done
    done
  )
done

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/corpus/$target" "$work/crashes/$target"
  "$PWD/$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$work/crashes/$target/" "$work/corpus/$target" "$work/seeds/$target" \
    >"$work/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "$target: no crash ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$') runs," \
      "$(grep -m1 -o 'stat::average_exec_per_sec: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$') per second)"
  else
    failed=1
    tail -n 60 "$work/$target.log"
    echo "$target FOUND A CRASH; the input was written to:"
    grep -o "Test unit written to .*" "$work/$target.log" | sed 's/^Test unit written to /  /' || ls "$work/crashes/$target"
    echo "  (log: $work/$target.log)"
  fi
done
exit "$failed"

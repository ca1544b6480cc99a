#!/usr/bin/env bash
# Power cuts during the real zat program's runs: each run below is traced,
# and zat-crash-states (tests/support/crash_states_main.cpp) lists every
# on-disk state a power cut may leave before each of its file calls, and
# after the last, under the POSIX minimum and under ext4 data=ordered
# (the rules: tests/support/crash_file_system.h and crash_states.h). In
# each state the host recovers as a host's batch does: it runs zat for the
# same turn again, then the next turn; when zat's message names a fix (a
# "zattool ..." command line with its arguments, as restore-state), it
# runs the fix and zat again, once. The movie must then be byte for byte
# that of the same runs without a power cut, and zattool check must call
# it whole. Anything else (a run that stops, a lost or an extra turn, other
# bytes) is a failure, printed with the scenario, the crash point, the
# crash models that give the state, the state and what happened.
#
#   crash_states.sh ZAT ZATTOOL SAMPLEGAME ZAT-CRASH-STATES
#
# The runs: a new movie's first; a normal turn (6); a turn without changes
# (turn 5's host files written anew with what they held); the largest turn
# (zat-samplegame --largest's two halves, one after the other); a /S run
# and a new movie's /M run; a run after zattool restore-state; a run after
# a killed run (the movie with a part of turn 6 past the state file's
# length); and zattool restore-state itself (the state file lost), after
# which zat must record the next turns right.
#
# The sample: every 3rd state of each run; every state with ZAT_CRASH_ALL=1
# (or every Kth with ZAT_CRASH_SAMPLE=K), e.g.
#   ZAT_CRASH_ALL=1 ctest --test-dir build -R RecorderCrashStates --output-on-failure
# ZAT_CRASH_JOBS trials at a time ($(nproc)).
set -uo pipefail
zat_program=$(realpath "$1")
zattool_program=$(realpath "$2")
samplegame_program=$(realpath "$3")
crash_states=$(realpath "$4")
source "$(dirname "$0")/../support/crash_states.sh"
crash_setup

samplegame() { "$samplegame_program" "$@"; }
zattool() { "$zattool_program" "$@" > /dev/null 2>&1; }

# zat as the host's batch runs it: when its output names a fix, the fix and
# zat again, once. What went wrong goes into the caller's $happened.
host_zat() {
  local out code fix
  out=$(timeout "${ZAT_CRASH_TIMEOUT:-60}" "$zat_program" "$@" 2>&1)
  code=$?
  fix=$(grep -o '"zattool [^"]*"' <<< "$out" | tr -d '"' | grep -v '^zattool check' | grep -E '^zattool [^ ]+ [^ ]' | head -n 1)
  if [ -n "$fix" ]; then
    happened+=("zat $* exits $code and names $fix")
    # shellcheck disable=SC2086 # the fix's words
    timeout "${ZAT_CRASH_TIMEOUT:-60}" "$zattool_program" ${fix#zattool } > /dev/null 2>&1 ||
      happened+=("$fix exits $?")
    out=$(timeout "${ZAT_CRASH_TIMEOUT:-60}" "$zat_program" "$@" 2>&1)
    code=$?
  fi
  [ "$code" -eq 0 ] || happened+=("zat $* exits $code: $(tail -n 2 <<< "$out" | tr -d '\r' | tr '\n' ' ')")
  return 0
}

# NAME|MOVIE|THE RUN THE POWER CUT HITS (ZAT or ZATTOOL, its arguments)|THE SAME TURN AGAIN|THE NEXT TURN
scenarios="new|game1|ZAT /Whost game1|host_zat /Whost game1|samplegame --seed 3 --turn 2 host && host_zat /Whost game1
append|game1|ZAT /Whost game1|host_zat /Whost game1|samplegame --seed 3 --turn 7 host && host_zat /Whost game1
unchanged|game1|ZAT /Whost game1|host_zat /Whost game1|samplegame --seed 3 --turn 6 host && host_zat /Whost game1
largest|big|ZAT /Wa big|host_zat /Wa big|host_zat /Wb big
ships|game1|ZAT /S /Whost game1|host_zat /S /Whost game1|samplegame --seed 3 --turn 7 host && host_zat /S /Whost game1
mines-new|game1|ZAT /M /Whost game1|host_zat /M /Whost game1|samplegame --seed 3 --turn 2 host && host_zat /M /Whost game1
restored|game1|ZAT /Whost game1|host_zat /Whost game1|samplegame --seed 3 --turn 7 host && host_zat /Whost game1
killed|game1|ZAT /Whost game1|host_zat /Whost game1|samplegame --seed 3 --turn 7 host && host_zat /Whost game1
restore-state|game1|ZATTOOL restore-state game1.ZAT|zattool restore-state game1.ZAT; host_zat /Whost game1|samplegame --seed 3 --turn 7 host && host_zat /Whost game1"
names=$(cut -d '|' -f 1 <<< "$scenarios")

# The scenario's fields into the caller's movie, crashed, again and next.
scenario_fields() {
  IFS='|' read -r _ movie crashed again next <<< "$(grep "^$1|" <<< "$scenarios")"
}

# Turns 1 to $1 of the sample game recorded with zat's arguments $2.
record_turns() {
  local turn
  for ((turn = 1; turn <= $1; ++turn)); do
    # shellcheck disable=SC2086 # the arguments are words
    samplegame --seed 3 --turn "$turn" host && "$zat_program" $2 > /dev/null || return 1
  done
}

# The folder before the run the power cut hits, in the current folder.
prepare_base() {
  case $1 in
    new | mines-new) samplegame --seed 3 --turn 1 host ;;
    append) record_turns 5 "/Whost game1" && samplegame --seed 3 --turn 6 host ;;
    unchanged)
      record_turns 5 "/Whost game1" || return 1
      # Written anew with what they held, a second later.
      for file in host/*; do touch -d "@$(($(stat -c %Y "$file") + 1))" "$file"; done
      ;;
    largest) samplegame --largest 0 a && samplegame --largest 1 b && "$zat_program" /Wb big > /dev/null ;;
    ships) record_turns 5 "/S /Whost game1" && samplegame --seed 3 --turn 6 host ;;
    restored)
      record_turns 5 "/Whost game1" && rm game1.TMP && "$zattool_program" restore-state game1.ZAT > /dev/null &&
        samplegame --seed 3 --turn 6 host
      ;;
    killed)
      record_turns 5 "/Whost game1" && samplegame --seed 3 --turn 6 host || return 1
      # zat killed as it syncs the movie after its append (the fsync after
      # the write at the movie's end), then the movie cut 100 bytes past
      # that end: a part of the turn past the state file's length.
      local size when
      size=$(stat -c %s game1.ZAT)
      rm -rf ../look && cp -a . ../look && (cd ../look && strace -qq -o ../look.log -e trace=pwrite64,fsync "$zat_program" /Whost game1 > /dev/null) || return 1
      when=$(awk -v size="$size" '/^fsync\(/ { ++n; if (fd != "" && index($0, "fsync(" fd ")") == 1) { print n; exit } }
        /^pwrite64\(/ && $0 ~ ", " size "\\) = " { fd = $0; sub(/^pwrite64\(/, "", fd); sub(/,.*/, "", fd) }' ../look.log)
      rm -rf ../look ../look.log
      [ -n "$when" ] || return 1
      (strace -qq -o /dev/null -e trace=fsync -e inject="fsync:signal=KILL:when=$when" "$zat_program" /Whost game1; true) > /dev/null 2>&1
      [ "$(stat -c %s game1.ZAT)" -gt $((size + 100)) ] && truncate -s $((size + 100)) game1.ZAT
      ;;
    restore-state) record_turns 5 "/Whost game1" && rm game1.TMP && samplegame --seed 3 --turn 6 host ;;
  esac
}

# base-NAME/, clean-NAME/ (the run traced there, trace-NAME) and final-NAME/
# (the same turn again and the next turn after it, without a power cut).
prepare() {
  local name=$1 movie crashed again next happened=()
  scenario_fields "$name"
  mkdir "$work/base-$name"
  (cd "$work/base-$name" && prepare_base "$name") || return 1
  cp -a "$work/base-$name" "$work/clean-$name"
  local program=$zat_program
  [ "${crashed%% *}" = ZATTOOL ] && program=$zattool_program
  # shellcheck disable=SC2086 # the arguments are words
  crash_trace "$work/clean-$name" "$work/trace-$name" "$program" ${crashed#* } > /dev/null 2>&1 || return 1
  cp -a "$work/clean-$name" "$work/final-$name"
  (cd "$work/final-$name" && eval "$again" && eval "$next" && [ "${#happened[@]}" -eq 0 ]) || return 1
  crash_list "$name"
}

# One state: "ok" or "failure", the scenario, what happened.
trial() {
  local name id models point words movie crashed again next happened=()
  IFS=$'\t' read -r name id models point words <<< "$1"
  scenario_fields "$name"
  local dir="$work/trial-$name-$id"
  crash_write "$name" "$id" "$dir" || { printf 'failure\t%s\t%s: state %s not written\n' "$name" "$name" "$id"; return; }
  (cd "$dir" && eval "$again" && eval "$next" && printf '%s\n' "${happened[@]}" > "$dir.happened")
  mapfile -t happened < <(grep -v "^$" "$dir.happened")
  local check
  check=$(cd "$dir" && "$zattool_program" check "$movie.ZAT" 2>&1 | head -n 1)
  if ! cmp -s "$dir/$movie.ZAT" "$work/final-$name/$movie.ZAT"; then
    happened+=("the movie is not the one without a power cut ($check; without: $(stat -c %s "$work/final-$name/$movie.ZAT") bytes)")
  elif [[ $check != *": whole,"* ]]; then
    happened+=("zattool check: $check")
  fi
  rm -rf "$dir" "$dir.happened"
  if [ "${#happened[@]}" -gt 0 ]; then
    local said
    said=$(printf '%s; ' "${happened[@]}")
    printf 'failure\t%s\t%s, %s, %s: state %s [%s]: %s\n' "$name" "$name" "$point" "$models" "$id" "$words" "${said%; }"
  else
    printf 'ok\t%s\t\n' "$name"
  fi
}
export -f trial scenario_fields host_zat samplegame zattool crash_write
export work scenarios zat_program zattool_program samplegame_program crash_states

: > "$work/points"
for name in $names; do
  prepare "$name" || { echo "$name: could not record the sample game" >&2; exit 1; }
done
crash_run trial "$work/points" > "$work/verdicts"
[ -n "${ZAT_CRASH_KEEP:-}" ] && cp "$work"/list-* "$ZAT_CRASH_KEEP"/
# shellcheck disable=SC2086 # the names are words
crash_report $names

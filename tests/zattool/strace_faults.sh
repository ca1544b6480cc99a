#!/usr/bin/env bash
# The real zattool program, faulted by the system: strace makes one system
# call of a run fail, or kills the run as it makes that call, for every call
# the program makes in a run without a fault, in turn (the points and how
# they are chosen: tests/support/strace_points.sh). After each:
# - the movie and every other file that was there before, but the one the
#   run writes (OUT), are byte for byte as they were, also after a kill;
# - after an error, either the run exits 0 and OUT is whole, the same as a
#   run without a fault writes, or the run exits non-zero and OUT is as it
#   was before (absent, or what it held) or, for a failure that comes after
#   OUT was put in place, whole; either way no file is left in the
#   folder that was not there before (but those a run without a fault
#   leaves there);
# - after a kill, OUT is as it was before or whole; a temporary file it
#   leaves is listed;
# - no run outlives ZAT_FAULT_TIMEOUT seconds (60).
# A command whose output goes to a full device writes no OUT: it must exit
# non-zero, without a fault too. And a temporary file that the command
# creates, there before it runs as a link to another file, must not make
# it write that file.
#
#   strace_faults.sh ZATTOOL ZAT SAMPLEGAME
#
# ZAT_FAULT_SAMPLE=K tries about every Kth point (1: all of them; 2 unless
# set), ZAT_FAULT_JOBS trials at a time ($(nproc)). Prints the syscalls, the
# points tried and the points that left damage, and fails when any did.
set -uo pipefail
zattool=$1
zat=$2
samplegame=$3
source "$(dirname "$0")/../support/strace_points.sh"
strace_fault_setup

# The movies: game1.ZAT of 5 turns; torn.ZAT, the same with a part of turn 6
# after it (as a run killed while it appends leaves the movie); old.ZAT and
# old.TMP, the movie and the state file after turn 3.
(
  mkdir -p "$work/game" && cd "$work/game" || exit 1
  for turn in 1 2 3 4 5 6; do
    "$samplegame" --seed 3 --turn "$turn" host
    "$zat" /Whost game1 > /dev/null || exit 1
    [ "$turn" = 3 ] && cp game1.ZAT ../old.ZAT && cp game1.TMP ../old.TMP
    [ "$turn" = 5 ] && cp game1.ZAT ../game1.ZAT
  done
  head -c $(($(stat -c %s ../game1.ZAT) + 100)) game1.ZAT > ../torn.ZAT
) || { echo "could not record the sample game" >&2; exit 1; }

# NAME|FILES (NAME=what it holds, of those above)|STANDARD OUTPUT|OUT (- for none)|ARGUMENTS
cases="salvage|game1.ZAT=torn.ZAT|/dev/null|copy.ZAT|salvage game1.ZAT copy.ZAT
salvage-over|game1.ZAT=torn.ZAT copy.ZAT=old.ZAT|/dev/null|copy.ZAT|salvage game1.ZAT copy.ZAT
restore|game1.ZAT=game1.ZAT|/dev/null|game1.TMP|restore-state game1.ZAT
restore-force|game1.ZAT=game1.ZAT game1.TMP=old.TMP|/dev/null|game1.TMP|restore-state --force game1.ZAT
frame|game1.ZAT=game1.ZAT|/dev/null|out.png|frame --turn 3 game1.ZAT out.png
export|game1.ZAT=game1.ZAT|/dev/null|out.gif|export --from 2 --to 3 --steps 2 game1.ZAT out.gif
chart|game1.ZAT=game1.ZAT|/dev/null|out.svg|stats --chart out.svg game1.ZAT
stats-full|game1.ZAT=game1.ZAT|/dev/full|-|stats --csv game1.ZAT
dump-full|game1.ZAT=game1.ZAT|/dev/full|-|dump --json game1.ZAT
info-full|game1.ZAT=game1.ZAT|/dev/full|-|info game1.ZAT
events-full|game1.ZAT=game1.ZAT|/dev/full|-|events game1.ZAT"
names=$(cut -d '|' -f 1 <<< "$cases")

# The case's fields into the caller's stdout, out and arguments.
case_fields() {
  local line
  line=$(grep "^$1|" <<< "$cases")
  IFS='|' read -r _ _ stdout out arguments <<< "$line"
}

# Runs the case's command in folder $2, faulted as the rest says (or not):
# its exit code.
run_case() {
  local name=$1 dir=$2 stdout out arguments
  shift 2
  case_fields "$name"
  # shellcheck disable=SC2086 # the arguments are words
  (cd "$dir" && "$@" "$zattool" $arguments > "$stdout" 2> /dev/null)
}

# base-NAME/ holds the files before the run, clean-NAME/ after a run without
# a fault (and trace-NAME its system calls, code-NAME its exit code).
prepare() {
  local name=$1 files file
  IFS='|' read -r _ files _ <<< "$(grep "^$name|" <<< "$cases")"
  mkdir "$work/base-$name"
  for file in $files; do cp "$work/${file#*=}" "$work/base-$name/${file%%=*}"; done
  cp -a "$work/base-$name" "$work/clean-$name"
  run_case "$name" "$work/clean-$name" strace -f -qq -o "$work/trace-$name"
  echo $? > "$work/code-$name"
  (cd "$work/base-$name" && printf '%s\n' * && cd "$work/clean-$name" && printf '%s\n' *) | sort -u > "$work/names-$name"
}

# OUT in folder $2 against the base and the clean run: "absent", "as
# before", "whole" or "N bytes of something else".
out_state() {
  local name=$1 dir=$2 out=$3
  if [ ! -e "$dir/$out" ]; then
    if [ -e "$work/base-$name/$out" ]; then echo "absent (it was there)"; else echo absent; fi
  elif cmp -s "$dir/$out" "$work/clean-$name/$out"; then
    echo whole
  elif [ -e "$work/base-$name/$out" ] && cmp -s "$dir/$out" "$work/base-$name/$out"; then
    echo "as before"
  else
    echo "$(stat -c %s "$dir/$out") bytes of something else"
  fi
}

# Adds to the caller's problems each file of the base but OUT that is not
# in folder $2 as it was.
changed_files() {
  local name=$1 dir=$2 file
  for file in "$work/base-$name"/*; do
    file=${file##*/}
    [ "$file" = "$out" ] || cmp -s "$dir/$file" "$work/base-$name/$file" || problems+=("$file changed")
  done
}

# One point: prints "ok", "left" (killed, a temporary file left),
# "missed" or "damage", a tab, what happened, a tab and the case.
trial() {
  local index name call n when mode text stdout out arguments
  IFS=$'\t' read -r index name call n when mode text <<< "$1"
  local trial="$work/trial-$index" log="$work/log-$index" what="$name, $call call $n ${mode/=/ } [$text]"
  case_fields "$name"
  cp -a "$work/base-$name" "$trial"
  run_case "$name" "$trial" strace_points_inject "$log" "$call" "$when" "$mode"
  local code=$? landed problems=() file state="" left=""
  landed=$(strace_points_landed "$log" "$text")
  changed_files "$name" "$trial"
  for file in "$trial"/*; do
    grep -q -x -F "${file##*/}" "$work/names-$name" || left="$left${left:+ }${file##*/}"
  done
  [ "$out" = - ] || state=$(out_state "$name" "$trial" "$out")
  if [ "$code" -eq 124 ]; then
    problems+=("the run hangs")
  elif [ "$landed" != yes ]; then
    printf 'missed\tmissed: %s: %s\t%s\n' "$what" "$landed" "$name"
    rm -rf "$trial" "$log"
    return
  elif [ "$mode" = signal=KILL ]; then
    case $state in "" | whole | absent | "as before") ;; *) problems+=("killed, and $out is $state") ;; esac
  elif [ "$code" -eq 0 ]; then
    if [ "$out" = - ]; then
      problems+=("exit 0, but its output was not written")
    elif [ "$state" != whole ]; then
      problems+=("exit 0, but $out is $state")
    fi
    [ -z "$left" ] || problems+=("exit 0, and it leaves $left")
  else
    # Whole is fine too: a failure after OUT was in place (the report on
    # standard output) is told and loses nothing. A folder whose sync fails
    # then is only told: exit 0.
    case $state in "" | whole | absent | "as before") ;; *) problems+=("exit $code, but $out is $state") ;; esac
    [ -z "$left" ] || problems+=("exit $code, and it leaves $left")
  fi
  rm -rf "$trial" "$log"
  if [ "${#problems[@]}" -gt 0 ]; then
    local said
    said=$(printf '%s; ' "${problems[@]}")
    printf 'damage\tdamage: %s: %s\t%s\n' "$what" "${said%; }" "$name"
  elif [ -n "$left" ]; then
    printf 'left\tleft: %s: %s\t%s\n' "$what" "$left" "$name"
  else
    printf 'ok\t\t%s\n' "$name"
  fi
}
export -f trial case_fields run_case out_state changed_files strace_points_inject strace_points_landed strace_points_key
export work zattool cases

for name in $names; do
  prepare "$name"
  case_fields "$name"
  code=$(cat "$work/code-$name")
  if [ "$out" = - ]; then
    # Without a fault, the point of these: the device is full.
    if [ "$code" -eq 0 ]; then
      printf 'damage\tdamage: %s, no fault: exit 0, but its output was not written\t%s\n' "$name" "$name"
    else
      printf 'ok\t\t%s\n' "$name"
    fi >> "$work/verdicts"
  elif [ "$code" -ne 0 ] || [ ! -s "$work/clean-$name/$out" ]; then
    echo "$name: the run without a fault exits $code" >&2
    exit 1
  fi
  strace_points_list "$name" "$work/trace-$name"
done > "$work/all"

# A temporary file that a kill leaves is one the next run meets. Each name
# that the run without a fault creates and does not leave, planted as a
# link to another file: the run must not write that file through it, and
# OUT must be whole (a file of its own) or as before.
for name in $names; do
  case_fields "$name"
  [ "$out" = - ] && continue
  for temp in $(sed -n -E 's/^[0-9]+ +(openat|open|creat)\((AT_FDCWD, )?"([^"/]+)", [^)]*O_CREAT.*/\3/p' "$work/trace-$name" |
    grep -v -x -F -f "$work/names-$name" | sort -u); do
    dir="$work/planted-$name"
    cp -a "$work/base-$name" "$dir"
    echo "another file" > "$dir/another"
    ln -s another "$dir/$temp"
    run_case "$name" "$dir" timeout "${ZAT_FAULT_TIMEOUT:-60}"
    code=$?
    problems=()
    echo "another file" | cmp -s - "$dir/another" || problems+=("it writes the file the link names")
    changed_files "$name" "$dir"
    state=$(out_state "$name" "$dir" "$out")
    if [ "$code" -eq 124 ]; then
      problems+=("the run hangs")
    elif [ "$code" -eq 0 ]; then
      [ "$state" = whole ] || problems+=("exit 0, but $out is $state")
      [ ! -L "$dir/$out" ] || problems+=("exit 0, but $out is a link")
    else
      case $state in absent | "as before") ;; *) problems+=("exit $code, but $out is $state") ;; esac
    fi
    if [ "${#problems[@]}" -gt 0 ]; then
      said=$(printf '%s; ' "${problems[@]}")
      printf 'damage\tdamage: %s, %s planted (a link to another file): %s\t%s\n' "$name" "$temp" "${said%; }" "$name"
    else
      printf 'ok\t\t%s\n' "$name"
    fi >> "$work/verdicts"
    rm -rf "$dir"
  done
done

strace_points_sample "$sample" < "$work/all" > "$work/points"
echo "syscalls after start-up:"
strace_points_names < "$work/all" | sed 's/^/  /'
echo "fault points: $(wc -l < "$work/all") in all, $(wc -l < "$work/points") tried (ZAT_FAULT_SAMPLE=$sample)"

strace_points_run trial "$work/points" >> "$work/verdicts"
grep -h -e '^damage' -e '^missed' "$work/verdicts" | cut -f 2 | sort
echo "temporary files a kill leaves:"
grep '^left' "$work/verdicts" | cut -f 2 | sed 's/^left: \([^,]*\),.*: /\1: /' | sort | uniq -c | sed 's/^/ /'
for name in $names; do
  echo "$name: $(grep -v '^missed' "$work/verdicts" | grep -c $'\t'"$name\$") points, $(grep -c "^damage.*"$'\t'"$name\$" "$work/verdicts") leaving damage"
done
tried=$(grep -c -v '^missed' "$work/verdicts")
damaged=$(grep -c '^damage' "$work/verdicts")
missed=$(grep -c '^missed' "$work/verdicts")
echo "fault points tried: $tried, leaving damage: $damaged, not reached: $missed ($(($(date +%s) - started)) s)"
[ "$damaged" -eq 0 ]

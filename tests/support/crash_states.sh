# shellcheck shell=bash
# What the crash-state scripts share (sourced): tracing a run's file calls,
# listing the states a power cut may leave (zat-crash-states), choosing the
# sample, running the trials in parallel and the report.
#
# The sample: every Kth state of each scenario (its states numbered as
# zat-crash-states lists them), K = ZAT_CRASH_SAMPLE (3 unless set), all
# of them with ZAT_CRASH_ALL=1. ZAT_CRASH_JOBS trials at a time ($(nproc)).
# A trial prints one line: "ok" or "failure", a tab, the scenario, a tab,
# and for a failure what happened.
# ZAT_CRASH_KEEP=DIR copies the lists of states (list-SCENARIO) into DIR.

# The calls zat-crash-states reads: those that change files or names, and
# those that move a descriptor's offset or copy it.
crash_calls=openat,open,creat,write,pwrite64,writev,pwritev,pwritev2,ftruncate,truncate,fsync,fdatasync,sync_file_range
crash_calls=$crash_calls,sync,syncfs,rename,renameat,renameat2,link,linkat,unlink,unlinkat,mkdir,mkdirat,rmdir
crash_calls=$crash_calls,close,dup,dup2,dup3,fcntl,read,readv,lseek

# Sets up $work (in memory when the machine has it), removed at the end,
# $sample and $started.
crash_setup() {
  command -v strace > /dev/null || { echo "strace is not installed" >&2; exit 1; }
  sample=${ZAT_CRASH_SAMPLE:-3}
  [ "${ZAT_CRASH_ALL:-0}" = 1 ] && sample=1
  local tmp=${TMPDIR:-/tmp}
  [ -d /dev/shm ] && [ -w /dev/shm ] && tmp=/dev/shm
  work=$(mktemp -d -p "$tmp")
  trap 'rm -rf "$work"' EXIT
  started=$(date +%s)
}

# Runs COMMAND... in folder DIR with its file calls traced into LOG:
# crash_trace DIR LOG COMMAND...
crash_trace() {
  local dir=$1 log=$2
  shift 2
  (cd "$dir" && strace -f -qq -xx -s 16777216 -o "$log" -e trace="$crash_calls" "$@")
}

# The states of scenario NAME: base-NAME/ before the run, clean-NAME/ the
# folder it was traced in, trace-NAME its log. Writes list-NAME and adds
# the sampled ones ("NAME<TAB>line") to $work/points.
crash_list() {
  local name=$1
  # shellcheck disable=SC2154 # $crash_states: set by the script that sources this
  "$crash_states" list "$work/base-$name" "$work/clean-$name" "$work/trace-$name" > "$work/list-$name" || return 1
  grep -v '^#' "$work/list-$name" | awk -F '\t' -v k="$sample" -v name="$name" '($1 - 1) % k == 0 { print name "\t" $0 }' >> "$work/points"
}

# Writes state ID of scenario NAME into folder DIR.
crash_write() {
  "$crash_states" write "$work/base-$1" "$work/clean-$1" "$work/trace-$1" "$2" "$3"
}

# Runs the exported function $1 once per line of file $2.
crash_run() {
  xargs -d '\n' -n 1 -P "${ZAT_CRASH_JOBS:-$(nproc)}" bash -c "$1 \"\$@\"" _ < "$2"
}

# The report: per scenario its states per crash model, the states tried
# and the failures (the lines of $work/verdicts, the scenarios in $@);
# fails when any state failed.
crash_report() {
  local name failures
  grep '^failure' "$work/verdicts" | cut -f 2- | sort -t $'\t' -k 1,1 -s
  for name in "$@"; do
    echo "$name: states $(grep '^#' "$work/list-$name" | sed 's/^# //' | paste -s -d ' ' -)," \
      "$(grep -c -v '^#' "$work/list-$name") distinct;" \
      "tried $(grep -c $'\t'"$name"$'\t' "$work/verdicts"), failed $(grep -c "^failure"$'\t'"$name"$'\t' "$work/verdicts")"
  done
  failures=$(grep -c '^failure' "$work/verdicts")
  echo "states tried: $(wc -l < "$work/verdicts") (ZAT_CRASH_SAMPLE=$sample), failures: $failures" \
    "($(($(date +%s) - started)) s)"
  [ "$failures" -eq 0 ]
}

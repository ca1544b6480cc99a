# shellcheck shell=bash
# Fault points for the strace fault scripts (sourced): every system call
# that a program makes in a run without a fault, from that run's trace, each
# with the faults that make sense for it, and the trials run in parallel.
#
# A point is one line of six tab-separated fields:
#   CASE  SYSCALL  N  WHEN  MODE  CALL
# the Nth call of SYSCALL that the program makes itself, the WHENth of its
# name since the process started (what strace's inject counts), the fault
# (error=EIO, error=EACCES, error=EINTR or signal=KILL) and the call as the
# trace shows it, cut short.
#
# Start-up: the dynamic loader's calls before the program runs are left
# out. glibc's loader, once every shared object is in and relocated, drops
# its mapping of /etc/ld.so.cache (munmap of the address it mapped the
# cache's file descriptor at) as its last call before it hands over; that
# munmap ends the start-up. Without a cache (a static program, a loader
# that reads none) the start-up ends after the last shared object opened
# and the calls that finish the loader's work after it (reads, stats,
# mappings and closes, then the thread and stack set-up:
# arch_prctl, set_tid_address, set_robust_list, rseq, prlimit64). What
# runs after it, the libraries' and the program's constructors included,
# is the program's: libstdc++'s own set-up is one futex call and some
# allocation.
#
# Left out after the start-up: exit_group and exit (the run is over) and
# rt_sigreturn, and the memory calls brk, mmap, munmap, mremap, mprotect and
# madvise. Those touch no file: a kill there leaves the files as a kill at
# the next call that does, which is tried. And they fail with ENOMEM only
# (brk not even so: it returns the break as it was, and an errno injected
# there makes glibc take a break that is not), which reaches the program as
# an allocation that fails (std::bad_alloc), not as a fault of the file
# system, which is what these scripts look for.
#
# Faults: EIO and a kill at every call; EACCES at calls that look up or
# open a name (a stat of a descriptor, newfstatat(fd, "") with
# AT_EMPTY_PATH, looks up none); EINTR at calls that can be interrupted
# while they wait (reads, writes, syncs, truncation, flock, sleeps).
#
# Sampling: ZAT_FAULT_SAMPLE=K tries about every Kth point (1: all). The
# calls of a case are numbered in the order of its trace; the call numbered
# c is tried with its fault number m (in the order above) when
# (c + m) is a multiple of K, so that the faults take turns along the
# calls; each syscall name of a case that this leaves untried gets its
# first point. The same programs on the same system give the same sample.

# The calls of the traced process (the first one in the strace -f log),
# one a line: "NAME<TAB>TEXT". Resumed halves of calls and signals are
# skipped.
strace_points_calls() {
  awk '
    NR == 1 { pid = $1 }
    $1 != pid { next }
    {
      line = $0
      sub(/^[0-9]+ +/, "", line)
      if (line ~ /^(\+\+\+|---|<\.\.\.)/) next
      name = line
      sub(/\(.*/, "", name)
      if (name !~ /^[a-z_0-9]+$/) next
      print name "\t" line
    }' "$1"
}

# How many of the calls (from strace_points_calls) are the start-up's.
strace_points_startup() {
  awk -F '\t' '
    { name[NR] = $1; text[NR] = $2 }
    $1 == "openat" && $2 ~ /"\/etc\/ld\.so\.cache"/ && $2 ~ /= [0-9]+$/ {
      cachefd = $2; sub(/.*= /, "", cachefd); cacheaddr = ""
    }
    $1 == "mmap" && cachefd != "" && cacheaddr == "" && $2 ~ ", " cachefd ", 0\\) = 0x" {
      cacheaddr = $2; sub(/.*= /, "", cacheaddr)
    }
    $1 == "munmap" && cacheaddr != "" && index($2, "munmap(" cacheaddr ",") == 1 && !end { end = NR }
    ($1 == "openat" || $1 == "open") && $2 ~ /\.so(\.[0-9]+)*"/ { lastso = NR }
    END {
      if (end) { print end; exit }
      loader = "^(read|pread64|newfstatat|fstat|mmap|mprotect|munmap|close|arch_prctl|set_tid_address|set_robust_list|rseq|prlimit64|brk|access)$"
      n = lastso ? lastso : 1
      while (n < NR && name[n + 1] ~ loader) ++n
      print n
    }'
}

# The points of case $1 from the strace -f log $2, as described above.
strace_points_list() {
  local case=$1 log=$2 calls startup
  calls=$(strace_points_calls "$log")
  startup=$(printf '%s\n' "$calls" | strace_points_startup)
  printf '%s\n' "$calls" | awk -F '\t' -v case="$case" -v startup="$startup" '
    BEGIN {
      skip = "^(exit_group|exit|rt_sigreturn|execve|brk|mmap|munmap|mremap|mprotect|madvise)$"
      names = "^(open|openat|openat2|creat|stat|lstat|newfstatat|statx|access|faccessat|faccessat2|getdents64|rename|renameat|renameat2|unlink|unlinkat|mkdir|mkdirat|rmdir|readlink|readlinkat|chdir|link|linkat|symlink|symlinkat|truncate|utimensat|chmod|fchmodat)$"
      waits = "^(read|readv|pread64|preadv|preadv2|write|writev|pwrite64|pwritev|pwritev2|fsync|fdatasync|sync_file_range|ftruncate|flock|nanosleep|clock_nanosleep)$"
    }
    {
      ++seen[$1]
      if (NR <= startup || $1 ~ skip) next
      n = ++own[$1]
      text = $2
      sub(/ += [^=]*$/, "", text)
      if (length(text) > 90) text = substr(text, 1, 87) "..."
      when = seen[$1]
      print case "\t" $1 "\t" n "\t" when "\terror=EIO\t" text
      fstat = ($1 ~ /stat/ && $2 ~ /^[a-z0-9]+\([0-9]+, "",/)
      if ($1 ~ names && !fstat) print case "\t" $1 "\t" n "\t" when "\terror=EACCES\t" text
      if ($1 ~ waits || ($1 == "fcntl" && $2 ~ /SETLKW/)) print case "\t" $1 "\t" n "\t" when "\terror=EINTR\t" text
      print case "\t" $1 "\t" n "\t" when "\tsignal=KILL\t" text
    }'
}

# The points on standard input that sample K (default: all) keeps.
strace_points_sample() {
  awk -F '\t' -v k="${1:-1}" '
    {
      key = $1 "\t" $2 "\t" $3
      if (key != last) { ++call[$1]; m = 0; last = key } else ++m
      line[NR] = $0; group[NR] = $1 "\t" $2
      if ((call[$1] - 1 + m) % k == 0) { keep[NR] = 1; covered[group[NR]] = 1 }
    }
    END {
      for (i = 1; i <= NR; ++i) {
        if (!(group[i] in covered)) { keep[i] = 1; covered[group[i]] = 1 }
        if (keep[i]) print line[i]
      }
    }'
}

# The syscall names of the points on standard input, per case:
# "CASE: name name ...".
strace_points_names() {
  awk -F '\t' '
    !(($1, $2) in seen) { seen[$1, $2] = 1; names[$1] = names[$1] " " $2; if (!($1 in order)) { order[$1] = ++cases; byorder[cases] = $1 } }
    END { for (i = 1; i <= cases; ++i) print byorder[i] ":" names[byorder[i]] }'
}

# Runs the exported function $1 once for each point in file $2, with the
# point's number and line as its arguments, $(nproc) at a time (or
# ZAT_FAULT_JOBS). Each trial prints its verdict itself.
strace_points_run() {
  local trial=$1 points=$2
  awk '{ print NR "\t" $0 }' "$points" |
    xargs -d '\n' -n 1 -P "${ZAT_FAULT_JOBS:-$(nproc)}" bash -c "$trial \"\$@\"" _
}

# Runs a command with the point's fault injected: strace_points_inject LOG
# SYSCALL WHEN MODE COMMAND...; its exit code is the command's (128 + 9
# when killed, 124 when it outlived ZAT_FAULT_TIMEOUT seconds, 60 unless
# set: a hang).
strace_points_inject() {
  local log=$1 call=$2 when=$3 mode=$4
  shift 4
  { timeout "${ZAT_FAULT_TIMEOUT:-60}" strace -f -qq -o "$log" -e trace="$call" \
      -e inject="$call:$mode:when=$when" "$@"; } 2> /dev/null
}

# A call as the trace shows it cut to its name, its first argument and the
# name that a call at a folder's descriptor looks up: what a fault cannot
# have changed (the buffers it shows can be; a first argument that is one,
# as getrandom's, is left out).
strace_points_key() {
  sed -E -e 's/^([a-z_0-9]+\()( <unfinished \.\.\.>|0x[0-9a-f]+|"[^"]*\\[^"]*").*/\1/; t' -e 's/^([a-z_0-9]+at2?\([^,)]*(, "[^"]*")?).*/\1/; t' -e 's/^([a-z_0-9]+\([^,)]*).*/\1/' <<< "$1"
}

# Whether the fault of the point landed on the call it names: "yes", or
# what the log shows instead.
strace_points_landed() {
  local log=$1 text=$2 hit
  hit=$(awk '/\(INJECTED\)$/ { print; exit } / \+\+\+ killed by SIGKILL \+\+\+$/ { print prev; exit } { prev = $0 }' "$log")
  hit=$(sed -E 's/^[0-9]+ +//' <<< "$hit")
  [ -n "$hit" ] || { echo "no fault (the run took another way)"; return; }
  if [ "$(strace_points_key "$hit")" = "$(strace_points_key "$text")" ]; then echo yes; else echo "the fault hit ${hit:0:80}"; fi
}

# What both fault scripts set up first: strace at hand, the sample
# ($sample), and a work folder ($work) in memory when the machine has one
# (the trials sync often, and a disk would make them wait on one another),
# removed when the script ends; $started for the time the trials took.
strace_fault_setup() {
  command -v strace > /dev/null || { echo "strace is not installed" >&2; exit 1; }
  sample=${ZAT_FAULT_SAMPLE:-2}
  local tmp=${TMPDIR:-/tmp}
  [ -d /dev/shm ] && [ -w /dev/shm ] && tmp=/dev/shm
  work=$(mktemp -d -p "$tmp")
  trap 'rm -rf "$work"' EXIT
  started=$(date +%s)
}

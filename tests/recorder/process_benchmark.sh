#!/usr/bin/env bash
# The whole zat process against the file work it cannot do without: zat
# runs as a host's batch file runs it; the yardsticks are `cat` of the files
# that run reads (the host files and the state file) to /dev/null, and
# zat-io-yardstick, which reads the same files, appends a turn of the same
# size with a sync, writes, syncs and renames the state file and syncs the
# folder. Files are in the page cache after the first run. The cost of
# --brief is zat with it against zat without it, on a movie of 100 turns of
# the sample game (a brief run reads the movie through to count its turns).
# With strace installed it also counts the system calls of a largest-turn
# run. Not a test: prints the figures.
#
#   tests/recorder/process_benchmark.sh [build folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/support/process_timing.sh
build=${1:-build}
runs=${2:-300}
zat="$PWD/$build/recorder/zat"
samplegame="$PWD/$build/tools/zat-samplegame"
yardstick="$PWD/$build/tests/recorder/zat-io-yardstick"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$samplegame" --largest 0 a
"$samplegame" --largest 1 b
"$samplegame" --turn 30 c

# A turn without changes is host files written anew with what they held
# (touched, on both sides); the same files once more are a turn that zat
# finds recorded already.
largest_pair() { "$zat" /Wb big > /dev/null; "$zat" /Wa big > /dev/null; }
unchanged() { touch c/*; "$zat" /Wc same > /dev/null; }
again() { "$zat" /Wc same > /dev/null; }
cat_largest() { cat a/XYPLAN.HST a/BDATA.HST a/Ship.hst a/Mines.hst big.TMP > /dev/null; }
cat_unchanged() { touch c/*; cat c/XYPLAN.HST c/BDATA.HST c/Ship.hst c/Mines.hst same.TMP > /dev/null; }
cat_again() { cat c/XYPLAN.HST c/BDATA.HST c/Ship.hst c/Mines.hst same.TMP > /dev/null; }
io_largest() { "$yardstick" a yard 11010; }
io_unchanged() { touch c/*; "$yardstick" c yard 1; }

"$zat" /Wa big > /dev/null
"$zat" /Wc same > /dev/null
cp big.ZAT yard.ZAT; cp big.TMP yard.TMP
largest_pair; unchanged; cat_largest; cat_unchanged; io_largest  # warm the page cache

zat_largest=$(( $(measure largest_pair) / 2 ))
zat_unchanged=$(measure unchanged)
zat_again=$(measure again)
cat_big=$(measure cat_largest)
cat_same=$(measure cat_unchanged)
cat_again=$(measure cat_again)
io_big=$(measure io_largest)
io_same=$(measure io_unchanged)

printf 'largest turn (11010 bytes):  zat %6d us   cat %6d us   ratio %s\n' \
  "$zat_largest" "$cat_big" "$(ratio "$zat_largest" "$cat_big")"
printf 'turn without changes:        zat %6d us   cat %6d us   ratio %s\n' \
  "$zat_unchanged" "$cat_same" "$(ratio "$zat_unchanged" "$cat_same")"
printf 'the same turn again:         zat %6d us   cat %6d us   ratio %s\n' \
  "$zat_again" "$cat_again" "$(ratio "$zat_again" "$cat_again")"
printf 'largest turn against the file work alone:  zat %6d us   yardstick %6d us   ratio %s\n' \
  "$zat_largest" "$io_big" "$(ratio "$zat_largest" "$io_big")"
printf 'turn without changes against the same:     zat %6d us   yardstick %6d us   ratio %s\n' \
  "$zat_unchanged" "$io_same" "$(ratio "$zat_unchanged" "$io_same")"

# A movie of 100 game turns, twice: one for the runs with --brief, one for
# those without; each run appends a turn without changes (1 byte).
for ((turn = 1; turn <= 100; ++turn)); do
  "$samplegame" --seed 3 --turn "$turn" g
  "$zat" /Wg long > /dev/null
done
cp long.ZAT longb.ZAT; cp long.TMP longb.TMP
plain_100() { touch g/*; "$zat" /Wg long > /dev/null; }
brief_100() { touch g/*; "$zat" --brief /Wg longb > /dev/null; }
plain_again() { "$zat" /Wg long > /dev/null; }
brief_again() { "$zat" --brief /Wg longb > /dev/null; }
plain_100; brief_100  # warm the page cache
zat_plain=$(measure plain_100)
zat_brief=$(measure brief_100)
zat_plain_again=$(measure plain_again)
zat_brief_again=$(measure brief_again)
printf 'movie of %d bytes, turn without changes:   --brief %6d us   without %6d us   ratio %s\n' \
  "$(stat -c %s long.ZAT)" "$zat_brief" "$zat_plain" "$(ratio "$zat_brief" "$zat_plain")"
printf 'movie of %d bytes, the same turn again:    --brief %6d us   without %6d us   ratio %s\n' \
  "$(stat -c %s long.ZAT)" "$zat_brief_again" "$zat_plain_again" "$(ratio "$zat_brief_again" "$zat_plain_again")"

if command -v strace > /dev/null; then
  # One largest turn, b after a: the calls of the run after the program's
  # start-up are what the run itself asks of the system.
  "$zat" /Wb big > /dev/null
  strace -f -c -o calls.txt "$zat" /Wa big > /dev/null
  echo "system calls of a largest-turn run (strace -c):"
  awk '$NF ~ /^(newfstatat|openat|getdents64|fcntl|close|read|pread64|write|pwrite64|fsync|rename|renameat|renameat2|unlink|unlinkat|linkat|flock)$/ { printf "  %-12s %s\n", $NF, $4 } $2 == "total" || $NF == "total" { print "  total        " $4 }' calls.txt
fi

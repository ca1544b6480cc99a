#!/usr/bin/env bash
# The whole zat process against reading its input files: zat runs as a
# host's batch file runs it, `cat` of the files that run reads (the host
# files and the state file) to /dev/null is the yardstick. Files are in the
# page cache after the first run. Not a test: prints the figures.
#
#   tests/recorder/process_benchmark.sh [build folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/support/process_timing.sh
build=${1:-build}
runs=${2:-300}
zat="$PWD/$build/recorder/zat"
samplegame="$PWD/$build/tools/zat-samplegame"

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

"$zat" /Wa big > /dev/null
"$zat" /Wc same > /dev/null
largest_pair; unchanged; cat_largest; cat_unchanged  # warm the page cache

zat_largest=$(( $(measure largest_pair) / 2 ))
zat_unchanged=$(measure unchanged)
zat_again=$(measure again)
cat_big=$(measure cat_largest)
cat_same=$(measure cat_unchanged)
cat_again=$(measure cat_again)

printf 'largest turn (11010 bytes):  zat %6d us   cat %6d us   ratio %s\n' \
  "$zat_largest" "$cat_big" "$(ratio "$zat_largest" "$cat_big")"
printf 'turn without changes:        zat %6d us   cat %6d us   ratio %s\n' \
  "$zat_unchanged" "$cat_same" "$(ratio "$zat_unchanged" "$cat_same")"
printf 'the same turn again:         zat %6d us   cat %6d us   ratio %s\n' \
  "$zat_again" "$cat_again" "$(ratio "$zat_again" "$cat_again")"

#!/usr/bin/env bash
# zattool check of an 11 MB movie (1000 largest turns, recorded by zat from
# the two halves of the sample game's largest turn) against reading it:
# `cat` of the movie to /dev/null is the yardstick. The movie is in the page
# cache after the first run. Not a test: prints the figures.
#
#   tests/zattool/check_benchmark.sh [build folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/support/process_timing.sh
build=${1:-build}
runs=${2:-50}
zat="$PWD/$build/recorder/zat"
samplegame="$PWD/$build/tools/zat-samplegame"
zattool="$PWD/$build/zattool/zattool"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$samplegame" --largest 0 a
"$samplegame" --largest 1 b
for ((turn = 0; turn < 500; ++turn)); do
  "$zat" /Wa big > /dev/null
  "$zat" /Wb big > /dev/null
done
"$zattool" check big.ZAT

check() { "$zattool" check big.ZAT > /dev/null; }
read_it() { cat big.ZAT > /dev/null; }
check; read_it  # warm the page cache

check_us=$(measure check)
cat_us=$(measure read_it)
size=$(stat -c %s big.ZAT)
printf 'movie of %d bytes:  zattool check %6d us   cat %6d us   ratio %s\n' \
  "$size" "$check_us" "$cat_us" "$(ratio "$check_us" "$cat_us")"

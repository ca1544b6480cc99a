#!/usr/bin/env bash
# The long movies of the page's first-picture benchmark, recorded by zat
# from our own sample game, as a host would run it turn after turn:
#
#   tests/player/browser/make_long_movies.sh <build folder> <out folder>
#
# writes <out>/long400.ZAT (the sample game's first 400 turns, 1.5 MB) and
# <out>/largest1000.ZAT (1,000 turns of the largest kind, in which every
# object differs from the turn before: 10.5 MB, as the longest real games).
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
record() { # movie, then the sample game's arguments for one turn
  local movie=$1
  shift
  "$build/tools/zat-samplegame" "$@" host > /dev/null
  "$build/recorder/zat" /Whost "$movie" > /dev/null
}
for ((turn = 1; turn <= 400; ++turn)); do record long400 --seed 1 --turn "$turn"; done
for ((turn = 1; turn <= 1000; ++turn)); do record largest1000 --largest $((turn % 2)); done
cp long400.ZAT largest1000.ZAT "$out"/

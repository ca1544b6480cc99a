#!/usr/bin/env bash
# The picture at the top of the README is the sample game as the player
# shows it: turn 20 of the 30-turn sample game, twice the screen's size.
# Fails when the player's picture or the sample game has moved on, so the
# README never shows a picture the programs no longer make.
#   readme_picture_test.sh ZAT SAMPLEGAME ZATTOOL PICTURE
set -euo pipefail
zat=$1 samplegame=$2 zattool=$3 picture=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for turn in $(seq 1 30); do
  "$samplegame" --seed 1 --turn "$turn" host >/dev/null
  "$zat" /Whost game1 >/dev/null
done
"$zattool" frame --turn 20 --enlarge 2 game1.ZAT made.png
if ! cmp -s made.png "$picture"; then
  echo "$picture is not what zattool frame --turn 20 --enlarge 2 makes of the sample game;" >&2
  echo "make it anew with the commands in this script." >&2
  exit 1
fi

#!/usr/bin/env bash
# zatplay's window as its user meets it, beside a bare SDL program that
# opens the same window and presents one picture (sdl_bare_window): launch
# to the complete first picture (the revision screen), a key press to its
# pictures, and the share of a core while playing and while paused. Then the
# window benchmark (pc_sdl_benchmark). Runs on the X display in DISPLAY, or
# on a virtual one from Xvfb when there is none.
#
#   tests/platform/startup_benchmark.sh [build folder]     (build/ unless given)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi
probe="$build/tests/platform/window_probe"
bare="$build/tests/platform/sdl_bare_window"
zatplay="$build/player/zatplay"
for program in "$probe" "$bare" "$zatplay" "$build/recorder/zat" "$build/tools/zat-samplegame"; do
  [ -x "$program" ] || { echo "missing $program: build first (tools/build.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for turn in $(seq 1 30); do
  "$build/tools/zat-samplegame" --seed 1 --turn "$turn" host > /dev/null
  "$build/recorder/zat" /Whost game1 > /dev/null
done

echo "== launch to the complete first picture"
echo -n "bare SDL program:  "; "$probe" startup 15 "$bare"
echo -n "zatplay:           "; "$probe" startup 15 "$zatplay" game1.ZAT
echo "== a key press to its pictures (zatplay: paused, the view moved up and down)"
echo "bare SDL program:"; "$probe" keys 30 - a b "$bare" | sed 's/^/  /'
echo "zatplay:";          "$probe" keys 30 Return 8 2 "$zatplay" game1.ZAT | sed 's/^/  /'
echo "== share of a core over 6 seconds"
echo -n "bare SDL program, a new picture every frame:  "; "$probe" cpu 6 - - "$bare" --play
echo -n "zatplay playing:                              "; "$probe" cpu 6 Return s "$zatplay" game1.ZAT
echo -n "bare SDL program, waiting:                    "; "$probe" cpu 6 - - "$bare"
echo -n "zatplay paused:                               "; "$probe" cpu 6 Return - "$zatplay" game1.ZAT
echo "== the window benchmark"
"$build/tests/platform/pc_sdl_benchmark"

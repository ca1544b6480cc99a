#!/usr/bin/env bash
# zattool export against ffmpeg, side by side in one run: the 100-turn
# sample movie played at 42 steps a turn (about 4,200 frames) to a GIF by
# zattool (the player's passes, drawn and encoded), and the same frames,
# written beforehand as raw RGB, encoded to a GIF by ffmpeg: once with its
# default palette (256 fixed colours, not exact), once with the classic
# two passes for exact colours (palettegen, then paletteuse). Times are
# wall-clock seconds of each encoding; sizes in bytes.
#
#   tests/zattool/export_benchmark.sh [build folder]     (build/ unless given)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
for tool in ffmpeg; do
  command -v "$tool" > /dev/null || { echo "$tool is needed: apt-get install $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for ((turn = 1; turn <= 100; ++turn)); do
  "$build/tools/zat-samplegame" --seed 1 --turn "$turn" host > /dev/null
  "$build/recorder/zat" /Whost game1 > /dev/null
done
"$build/tests/zattool/zattool-raw-frames" game1.ZAT 50 frames.rgb 2> frames.txt

milliseconds() {
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
seconds() {
  printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000))
}
ffmpeg_raw=(ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s 320x200 -r 50 -i frames.rgb)

zattool_ms=$(milliseconds "$build/zattool/zattool" export game1.ZAT zattool.gif)
webp_ms=$(milliseconds "$build/zattool/zattool" export game1.ZAT zattool.webp)
ffmpeg_ms=$(milliseconds "${ffmpeg_raw[@]}" ffmpeg.gif)
exact_ms=$(milliseconds sh -c '"$@" -vf palettegen=stats_mode=full palette.png &&
  "$@" -i palette.png -lavfi paletteuse=dither=none ffmpeg-exact.gif' sh "${ffmpeg_raw[@]}")

printf '%-52s %8s %10s\n' "GIF of the 100-turn sample at 42 steps" seconds bytes
printf '%-52s %8s %10d\n' "zattool export (play, draw, encode)" "$(seconds "$zattool_ms")" "$(stat -c %s zattool.gif)"
printf '%-52s %8s %10d\n' "ffmpeg from raw RGB, default palette" "$(seconds "$ffmpeg_ms")" "$(stat -c %s ffmpeg.gif)"
printf '%-52s %8s %10d\n' "ffmpeg from raw RGB, exact colours (two passes)" "$(seconds "$exact_ms")" "$(stat -c %s ffmpeg-exact.gif)"
printf '%-52s %8s %10d\n' "zattool export to lossless WebP, for comparison" "$(seconds "$webp_ms")" "$(stat -c %s zattool.webp)"
echo "($(cat frames.txt) of 320 x 200 at 50 a second)"

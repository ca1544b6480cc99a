#!/usr/bin/env bash
# zattool frame of a movie's last turn and zattool export of its last 11
# turns (GIF, 50 frames a second, 42 steps a turn), against zattool check of
# the same movie and against ffmpeg encoding the same frames to a GIF from
# raw RGB (its default palette), on three movies recorded by zat: 30 and 300
# turns of the sample game, and 1000 of its largest turn (about 11 MB).
# Times are wall-clock milliseconds, the mean of the runs, the movies in the
# page cache. Without ffmpeg its columns stay empty. Not a test: prints the
# figures.
#
#   tests/zattool/picture_benchmark.sh [build folder] [runs]
#   ZATTOOL=other/zattool tests/zattool/picture_benchmark.sh ...   (another zattool)
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/support/process_timing.sh
build=$(realpath "${1:-build}")
runs=${2:-5}
zat="$build/recorder/zat"
samplegame="$build/tools/zat-samplegame"
zattool=$(realpath "${ZATTOOL:-$build/zattool/zattool}")
raw_frames="$build/tests/zattool/zattool-raw-frames"
have_ffmpeg=0
command -v ffmpeg > /dev/null && have_ffmpeg=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

sample_movie() {  # NAME TURNS
  for ((turn = 1; turn <= $2; ++turn)); do
    "$samplegame" --seed 1 --turn "$turn" host > /dev/null
    "$zat" /Whost "$1" > /dev/null
  done
}
largest_movie() {  # NAME TURNS (even)
  "$samplegame" --largest 0 a
  "$samplegame" --largest 1 b
  for ((turn = 0; turn < $2; turn += 2)); do
    "$zat" /Wa "$1" > /dev/null
    "$zat" /Wb "$1" > /dev/null
  done
}
sample_movie s30 30
sample_movie s300 300
largest_movie big 1000

milliseconds() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }

printf '%-30s %9s %7s %7s %6s %9s %7s %7s %7s\n' movie bytes check frame ratio "export" frames ffmpeg ratio
for movie in s30 s300 big; do
  turns=$("$zattool" check "$movie.ZAT" | sed -n 's/.*whole, \([0-9]*\) turns.*/\1/p')
  from=$((turns > 10 ? turns - 10 : 1))
  check() { "$zattool" check "$movie.ZAT" > /dev/null; }
  frame() { "$zattool" frame --turn "$turns" "$movie.ZAT" last.png; }
  export_gif() { "$zattool" export --from "$from" "$movie.ZAT" last.gif 2> /dev/null; }
  check; frame; export_gif  # warm the page cache
  check_us=$(measure check)
  frame_us=$(measure frame)
  export_us=$(measure export_gif)
  "$raw_frames" "$movie.ZAT" 50 frames.rgb "$from" 2> frames.txt
  frames=$(sed -n 's/^\([0-9]*\) frames$/\1/p' frames.txt)
  ffmpeg_ms="-" export_ratio="-"
  if [ "$have_ffmpeg" = 1 ]; then
    encode() {
      ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s 320x200 -r 50 -i frames.rgb ffmpeg.gif
    }
    encode
    ffmpeg_us=$(measure encode)
    ffmpeg_ms=$(milliseconds "$ffmpeg_us")
    export_ratio=$(ratio "$export_us" "$ffmpeg_us")
  fi
  printf '%-30s %9d %7s %7s %6s %9s %7d %7s %7s\n' "$movie: $turns turns, from $from" "$(stat -c %s "$movie.ZAT")" \
    "$(milliseconds "$check_us")" "$(milliseconds "$frame_us")" "$(ratio "$frame_us" "$check_us")" \
    "$(milliseconds "$export_us")" "$frames" "$ffmpeg_ms" "$export_ratio"
done
echo "(check, frame of the last turn and its ratio to check; export of the last 11 turns to a GIF,"
echo " its frames, ffmpeg encoding the same frames from raw RGB, and export's ratio to ffmpeg; ms)"

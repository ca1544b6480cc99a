#!/usr/bin/env bash
# The main job: builds ZAT, generates the sample game, records every one of
# its turns with zat into a movie, shows what was recorded, and plays it.
#
#   tools/run-sample.sh [turns]      (30 turns unless given)
#
# Everything goes into sample/ (not kept in git): sample/host/ holds the host
# files of the turn being recorded, sample/game1.ZAT the movie and
# sample/game1.TMP the recorder's state file, sample/zat-output.txt what zat
# printed for every turn, sample/ZAT210.DOC the user guide that zatplay's
# help screen points to, sample/site/ the game's web site as zattool publish
# writes it (the web player, the movie, its poster, page and index).
set -euo pipefail
cd "$(dirname "$0")/.."
turns=${1:-30}

bash tools/install-deps.sh
build=$(bash tools/build.sh | tail -n 1)
zat="$PWD/$build/recorder/zat"
samplegame="$PWD/$build/tools/zat-samplegame"
zattool="$PWD/$build/zattool/zattool"

rm -rf sample
mkdir -p sample
cd sample
: > zat-output.txt
for ((turn = 1; turn <= turns; ++turn)); do
  "$samplegame" --seed 1 --turn "$turn" host
  # As a host's batch file runs it after every turn.
  set +e
  "$zat" /Whost game1 >> zat-output.txt
  code=$?
  set -e
  if [ "$code" -ne 0 ]; then
    tail -n 20 zat-output.txt
    echo "zat stopped at turn $turn with exit code $code" >&2
    exit 1
  fi
done
cd ..

echo "== zat's console output for the first turn (the starting state), in part:"
sed -n '1,/^Updating Ship/p' sample/zat-output.txt | tr -d '\r' | head -n 40
echo "..."
echo "== and for the last turn (after five ship and five resize lines, the rest are counted):"
tr -d '\r' < sample/zat-output.txt |
  awk '/^Zat Reel/ { n = 0 } { lines[n++] = $0 } END { for (i = 0; i < n; ++i) print lines[i] }' |
  awk '/^Ship [0-9]+ :/ { if (++ships > 5) { skipped++; next } }
       /^Minefield ID/ { if (++resized > 5) { skipped++; next } }
       /^Saving/ { if (skipped) print "(" skipped " more lines)"; skipped = 0 }
       { print }'
echo "== what the movie holds:"
"$zattool" info sample/game1.ZAT
"$zattool" check sample/game1.ZAT
echo "== what happened in the last turn, and where the races stand after it:"
"$zattool" events --turn "$turns" sample/game1.ZAT
"$zattool" stats --turn "$turns" sample/game1.ZAT

# The user guide beside the movie, where the player's help screen sends the user.
cp doc/ZAT210.DOC sample/ZAT210.DOC
echo "== the user guide: sample/ZAT210.DOC"

# ---- The sample game's site, as a host publishes it after every turn. ----
web=$(bash tools/build-web.sh | tail -n 1)
"$zattool" publish --page-dir "$web" --server-config nginx,apache,caddy sample/site sample/game1.ZAT
echo "== the sample game's site is in sample/site/; to watch it in a browser, serve it"
echo "   with a server that answers range requests (Python's http.server does not):"
echo "   tools/serve-site.py --port 8000 sample/site"
echo "   then open http://127.0.0.1:8000/ (the index) or http://127.0.0.1:8000/game1.html;"
echo "   or with nginx: a server block with 'root $PWD/sample/site;' and"
echo "   'include $PWD/sample/site/zat-site.nginx.conf;' (Apache reads sample/site/.htaccess)"

# ---- Last step: play the movie back. ----
zatplay="$PWD/$build/player/zatplay"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "== playing it: zatplay game1.ZAT (Enter to begin, S to play and pause, Esc to leave)"
  (cd sample && "$zatplay" game1.ZAT)
else
  echo "== no display to play it on; where there is one:  (cd sample && $zatplay game1.ZAT)"
fi

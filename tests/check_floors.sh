#!/usr/bin/env bash
# Fails when the folders' includes differ from the floors that
# doc/ARCHITECTURE.md draws: an include of a folder the page draws no arrow
# to (one that goes up a floor, or sideways), an arrow that no include
# uses, an arrow that does not point down a floor, or a folder of C++ that
# the page leaves out. The drawing is read from the page itself, so the page
# and this check cannot drift apart.
#
# A header belongs to the folder that holds it (or its .h.in, for the headers
# that CMake makes from one); includes name headers without a folder, as each
# library's include folder is its own.
set -euo pipefail
cd "$(dirname "$0")/.."
page=doc/ARCHITECTURE.md

# The drawing: the first fenced block under "The folders on their floors".
# Each line is "floor N  folder/ ─► folder/, folder/" or a line of folders
# without arrows; words in brackets are remarks.
drawing=$(awk '
  /^## The folders on their floors/ { section = 1; next }
  section && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }
' "$page" | sed -E 's/\([^)]*\)//g; s/(─)*►/ -> /g; s/,/ /g')
[ -n "$drawing" ] || { echo "$page: no drawing of the floors found" >&2; exit 1; }

declare -A floorOf drawn used
floor=""
while read -r line; do
  if [[ $line =~ ^floor\ ([0-9]+)\ +(.*)$ ]]; then
    floor=${BASH_REMATCH[1]}
    line=${BASH_REMATCH[2]}
  fi
  [ -n "$line" ] || continue
  [ -n "$floor" ] || { echo "$page: a folder drawn before any floor: $line" >&2; exit 1; }
  if [[ $line == *" -> "* ]]; then
    from=${line%% -> *}
    from=${from// /}
    floorOf[${from%/}]=$floor
    for to in ${line#* -> }; do drawn["${from%/} ${to%/}"]=1; done
  else
    for folder in $line; do floorOf[${folder%/}]=$floor; done
  fi
done <<<"$drawing"

failures=()
# The page's own rule: every arrow points down.
for arrow in "${!drawn[@]}"; do
  read -r from to <<<"$arrow"
  [ -n "${floorOf[$to]:-}" ] || { failures+=("$from/ -> $to/: $to/ stands on no floor"); continue; }
  ((floorOf[$to] < floorOf[$from])) || failures+=("$from/ -> $to/ does not point down a floor")
done

# Which folder holds each header.
declare -A home
folders=$(git ls-files '*.cpp' '*.h' | grep / | cut -d/ -f1 | sort -u | grep -vx tests)
for folder in $folders; do
  [ -n "${floorOf[$folder]:-}" ] || failures+=("$folder/ holds C++ but stands on no floor of $page")
  while read -r header; do
    home[$(basename "${header%.in}")]=$folder
  done < <(git ls-files "$folder" | grep -E '\.h(\.in)?$')
done

# The includes as they are.
for folder in $folders; do
  while IFS=: read -r file header; do
    owner=${home[$header]:-}
    [ -n "$owner" ] || { failures+=("$file includes $header, which no folder holds"); continue; }
    [ "$owner" = "$folder" ] && continue
    used["$folder $owner"]=1
    [ -n "${drawn["$folder $owner"]:-}" ] || failures+=("$file includes $header of $owner/: the page draws no $folder/ -> $owner/")
  done < <(git ls-files "$folder" | grep -E '\.(cpp|h)$' | xargs -r grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' |
             sed -E 's/:[^"]*"([^"]+)"$/:\1/')
done
for arrow in "${!drawn[@]}"; do
  read -r from to <<<"$arrow"
  [ -n "${used[$arrow]:-}" ] || failures+=("the page draws $from/ -> $to/, which no include of $from/ uses")
done

if [ ${#failures[@]} -ne 0 ]; then
  echo "The includes differ from the floors in $page:" >&2
  printf '  %s\n' "${failures[@]}" | sort >&2
  exit 1
fi
echo "${#drawn[@]} arrows between ${#floorOf[@]} folders, as $page draws them"

#!/usr/bin/env bash
# Fails, naming the files, when a C++ file in the tree is not in the house
# style of .clang-format. Fix with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/fuzz/crashers/')
unformatted=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -ne 0 ]; then
  echo "Not in the house style (clang-format -i to fix):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi

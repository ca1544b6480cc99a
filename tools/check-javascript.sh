#!/usr/bin/env bash
# Fails, naming the files, when the page's JavaScript or its browser tests
# are not formatted by prettier or break a rule of eslint (the settings in
# tools/javascript/). Fix the formatting with: tools/check-javascript.sh --write
# Exits 77 (skipped) when tools/install-javascript-checks.sh has not run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools=tools/javascript/node_modules/.bin
if [ ! -x "$tools/prettier" ] || [ ! -x "$tools/eslint" ]; then
  echo "prettier and eslint are not installed: run tools/install-javascript-checks.sh" >&2
  exit 77
fi
mapfile -t files < <(git ls-files 'player/web/*.js' 'platform/*.js' 'tests/player/browser/*.mjs')
if [ "${1:-}" = --write ]; then
  "$tools/prettier" --config tools/javascript/prettier.config.json --write "${files[@]}"
  exit 0
fi
status=0
"$tools/prettier" --config tools/javascript/prettier.config.json --check "${files[@]}" || status=1
"$tools/eslint" --config tools/javascript/eslint.config.js --max-warnings 0 "${files[@]}" || status=1
exit $status

#!/usr/bin/env bash
# Configures and builds ZAT into a build folder: build/ normally,
# build-sanitize/ with ZAT_SANITIZE=1 (AddressSanitizer and UBSan).
# ZAT_WEB_PAGE names the web player's page (tools/build-web.sh prints it),
# which the build then packages as zat-web.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh >&2

build=build
flags=()
if [ "${ZAT_SANITIZE:-0}" = 1 ]; then
  build=build-sanitize
  flags+=(-DZAT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
if [ -n "${ZAT_WEB_PAGE:-}" ]; then
  flags+=("-DZAT_WEB_PAGE_DIR=$ZAT_WEB_PAGE")
fi
# Build output goes to standard error; standard output names the build folder.
{
  cmake -S . -B "$build" "${flags[@]}"
  cmake --build "$build" -j "$(nproc)"
} >&2
echo "$build"

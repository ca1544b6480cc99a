#!/usr/bin/env bash
# Configures and builds ZAT into a build folder: build/ normally,
# build-sanitize/ with ZAT_SANITIZE=1 (AddressSanitizer and UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh >&2

build=build
flags=()
if [ "${ZAT_SANITIZE:-0}" = 1 ]; then
  build=build-sanitize
  flags+=(-DZAT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
# Build output goes to standard error; standard output names the build folder.
{
  cmake -S . -B "$build" "${flags[@]}"
  cmake --build "$build" -j "$(nproc)"
} >&2
echo "$build"

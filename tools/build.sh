#!/usr/bin/env bash
# Configures and builds ZAT into a build folder: build/ normally,
# build-sanitize/ with ZAT_SANITIZE=1 (AddressSanitizer and UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

build=build
flags=()
if [ "${ZAT_SANITIZE:-0}" = 1 ]; then
  build=build-sanitize
  flags+=(-DZAT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "$build"

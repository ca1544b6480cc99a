#!/usr/bin/env bash
# Builds zatplay for the web browser with Debian's emscripten into build-web/
# (beside the native build folders, which it leaves alone). The page is
# build-web/web/: index.html, zatplay.js (the WebAssembly inside it) and
# the page's style and script, nothing loaded from another site. The last line of standard
# output names that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh >&2

# Debian's emscripten finds its node modules (acorn and the like) there,
# also when the node on PATH is not Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=build-web
{
  emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel
  cmake --build "$build" -j "$(nproc)"
} >&2
echo "$PWD/$build/web"

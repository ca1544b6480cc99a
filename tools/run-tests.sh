#!/usr/bin/env bash
# Builds ZAT and runs the whole test suite. The window tests need an X
# display; they get a virtual one from Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
# The web player's browser tests and its package (zat-web) are the plain
# build's, so the page is built first; without ZAT_WEB_PAGE (under the
# sanitizers) they skip.
if [ "${ZAT_SANITIZE:-0}" != 1 ]; then
  ZAT_WEB_PAGE=$(bash tools/build-web.sh | tail -n 1)
  export ZAT_WEB_PAGE
  bash tools/install-browser-tests.sh
fi
# prettier and eslint for the check of the page's JavaScript.
bash tools/install-javascript-checks.sh
# zattool's JSON is validated against doc/json/ in both runs.
bash tools/install-json-tests.sh
build=$(bash tools/build.sh | tail -n 1)
# Leaks fail the sanitizer run too; only system libraries' own are
# suppressed (tools/lsan.supp).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp}
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

#!/usr/bin/env bash
# Installs what the browser tests and benchmarks of the web player run
# under node: puppeteer-core as pinned in tests/player/browser/package-lock.json
# (it drives Debian's chromium and downloads no browser of its own). Does
# nothing when it is there already.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh >&2
cd tests/player/browser
# npm keeps its own copy of the lock file in node_modules: newer than ours,
# the installation is what the lock file asks for.
[ node_modules/.package-lock.json -nt package-lock.json ] && exit 0
npm ci --no-audit --no-fund >&2

#!/usr/bin/env bash
# Installs what the browser tests and benchmarks of the web player run
# under node: puppeteer-core as pinned in tests/player/browser/package-lock.json
# (it drives Debian's chromium and downloads no browser of its own).
set -euo pipefail
bash "$(dirname "$0")/install-npm-pinned.sh" tests/player/browser

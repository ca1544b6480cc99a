#!/usr/bin/env bash
# Installs the tools that check the page's JavaScript (tools/check-javascript.sh):
# prettier and eslint as pinned in tools/javascript/package-lock.json, from
# npm. Does nothing when they are there already.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh >&2
cd tools/javascript
# npm keeps its own copy of the lock file in node_modules: newer than ours,
# the installation is what the lock file asks for.
[ node_modules/.package-lock.json -nt package-lock.json ] && exit 0
npm ci --no-audit --no-fund >&2

#!/usr/bin/env bash
# Installs the npm packages of one folder of the project as its
# package-lock.json pins them (npm ci), after what install-deps.sh installs
# (node and npm among it). Does nothing when they are there already.
#
#   tools/install-npm-pinned.sh FOLDER      (relative to the project)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh >&2
cd "$1"
# npm keeps its own copy of the lock file in node_modules: newer than ours,
# the installation is what the lock file asks for.
[ node_modules/.package-lock.json -nt package-lock.json ] && exit 0
npm ci --no-audit --no-fund >&2

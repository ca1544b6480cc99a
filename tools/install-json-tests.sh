#!/usr/bin/env bash
# Installs what zattool's JSON test (tests/zattool/json_contract_test.cpp)
# validates with: Ajv as pinned in tests/zattool/json/package-lock.json,
# run by node. Does nothing when it is there already.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh >&2
cd tests/zattool/json
# npm keeps its own copy of the lock file in node_modules: newer than ours,
# the installation is what the lock file asks for.
[ node_modules/.package-lock.json -nt package-lock.json ] && exit 0
npm ci --no-audit --no-fund >&2

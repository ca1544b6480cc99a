#!/usr/bin/env bash
# Installs what zattool's JSON test (tests/zattool/json_contract_test.cpp)
# validates with: Ajv as pinned in tests/zattool/json/package-lock.json,
# run by node.
set -euo pipefail
bash "$(dirname "$0")/install-npm-pinned.sh" tests/zattool/json

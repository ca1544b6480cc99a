#!/usr/bin/env bash
# Installs the tools that check the page's JavaScript (tools/check-javascript.sh):
# prettier and eslint as pinned in tools/javascript/package-lock.json, from
# npm.
set -euo pipefail
bash "$(dirname "$0")/install-npm-pinned.sh" tools/javascript

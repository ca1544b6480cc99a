#!/usr/bin/env bash
# Installs what the browser tests and benchmarks of the web player run
# under node: puppeteer-core as pinned in tests/player/browser/package-lock.json
# (it drives Debian's chromium and downloads no browser of its own), and
# Debian's nginx, which the site's tests run as a web server a host has
# (as the test's user, with a prefix and a port of their own).
set -euo pipefail
bash "$(dirname "$0")/install-npm-pinned.sh" tests/player/browser
if ! command -v nginx >/dev/null 2>&1 && [ ! -x /usr/sbin/nginx ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y --no-install-recommends nginx-light ||
    { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends nginx-light; }
fi

#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running ZAT need.
# Does nothing when they are all there already.
set -euo pipefail

packages=(build-essential cmake libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev
          xvfb xauth xdotool x11-apps imagemagick zlib1g-dev strace
          clang clang-format libclang-rt-14-dev llvm
          libxdamage-dev libxtst-dev man-db desktop-file-utils shared-mime-info
          libcli11-dev nlohmann-json3-dev libpng-dev libcgif-dev libwebp-dev pkg-config)
# The Debian packages (CPack) and their checks: lintian, and mandoc besides
# groff for the manual pages.
packages+=(dpkg-dev lintian mandoc)
# The web player (tools/build-web.sh) and its browser tests.
packages+=(emscripten chromium)
# terser minifies the page's scripts in the browser build.
packages+=(terser)
# Debian's node and npm, unless the machine has its own on PATH.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"

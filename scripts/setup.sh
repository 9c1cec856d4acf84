#!/usr/bin/env bash
# Installs what the till needs to build, run and test on Debian 12 (only what is missing).
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-svg-dev qt6-image-formats-plugins qcoro-qt6-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev libboost-dev libssl-dev libicu-dev
  libserialport-dev libzint-dev libespeak-ng-dev espeak-ng-data libcups2-dev
  cups socat gdb
  fonts-noto-cjk fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)
# Node.js (with npm) may come from another source than Debian's packages; any will do.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  PACKAGES+=(nodejs npm)
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The stand-in backend's packages, from its committed lock file.
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -d "$here/devbackend/node_modules" ] || [ "$here/devbackend/package-lock.json" -nt "$here/devbackend/node_modules" ]; then
  (cd "$here/devbackend" && npm ci --no-audit --no-fund --loglevel=error && touch node_modules)
fi

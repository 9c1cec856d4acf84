#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine if needed, builds, and runs every test (headless).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300
(cd devbackend && npm test --silent)

#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine if needed, builds, and runs every test (headless): the till's
# tests (ctest) and the stand-in backend's (npm test). Both suites run whatever the first gives;
# the end says how each went, and the status is 1 when either failed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest_status=0
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300 || ctest_status=$?
npm_status=0
(cd devbackend && npm test --silent) || npm_status=$?
verdict() { [ "$1" -eq 0 ] && echo "passed" || echo "FAILED (status $1)"; }
echo "== results"
echo "the till's tests (ctest): $(verdict $ctest_status)"
echo "the stand-in backend's tests (npm test): $(verdict $npm_status)"
[ $ctest_status -eq 0 ] && [ $npm_status -eq 0 ]

#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/ or $BUILD_DIR) and runs one or all of them;
# each prints its figures beside their baselines and exits 1 when it misses a goal:
#   bash scripts/bench.sh            # every benchmark, then a summary; status 1 when one missed
#   bash scripts/bench.sh records    # only bench_records
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh || exit 1
BUILD_DIR="${BUILD_DIR:-build-bench}"
export BUILD_DIR
if [ $# -gt 0 ]; then
  BUILD_TARGET="bench_$1" BUILD_TYPE=Release bash scripts/build.sh -DKV_BUILD_BENCH=ON -DKV_BUILD_TESTS=OFF || exit 1
else
  BUILD_TYPE=Release bash scripts/build.sh -DKV_BUILD_BENCH=ON -DKV_BUILD_TESTS=OFF || exit 1
fi
status=0
summary=()
for b in "$BUILD_DIR"/bench/bench_*; do
  # Programs only: the build's bench_*_autogen folders match the pattern too.
  [ -f "$b" ] && [ -x "$b" ] || continue
  name="$(basename "$b")"
  if [ $# -eq 0 ] || [ "$name" = "bench_$1" ]; then
    echo "== $name"
    "$b"
    rc=$?
    summary+=("$name: $([ $rc -eq 0 ] && echo met || echo "MISSED (status $rc)")")
    [ $rc -eq 0 ] || status=1
  fi
done
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $status

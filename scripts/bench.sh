#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/) and runs one or all of them:
#   bash scripts/bench.sh            # every benchmark
#   bash scripts/bench.sh records    # only bench_records
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
BUILD_DIR=build-bench BUILD_TYPE=Release bash scripts/build.sh -DKV_BUILD_BENCH=ON -DKV_BUILD_TESTS=OFF
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  if [ $# -eq 0 ] || [ "$(basename "$b")" = "bench_$1" ]; then
    echo "== $(basename "$b")"
    "$b"
  fi
done

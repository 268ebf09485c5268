#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench
for b in build/bench/bench/*/bench_*; do
    [ -x "$b" ] && "$b" "$@"
done

#!/usr/bin/env bash
# Builds the benchmarks in release mode, runs every one of them and ends with one table of
# the figures against their goals (scripts/bench_table.py). Arguments go to every benchmark
# (for example --benchmark_filter=Capture).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench

# Absolute: a benchmark may change its working folder (bench_updates does).
results=$PWD/build/bench/results
rm -rf "$results"
mkdir -p "$results"
failed=()
# A row with a peer divides two benchmarks of the same program, and this machine's speed drifts
# within seconds: their repetitions are interleaved so that both see the same moments, and the
# table takes the medians.
paired=" bench_pubspec bench_scan bench_startup "
for b in build/bench/bench/*/bench_*; do
    # Executables only: CMake puts folders such as bench_catalogue_autogen beside them.
    [ -f "$b" ] && [ -x "$b" ] || continue
    name=$(basename "$b")
    echo "== $name"
    extra=()
    if [[ "$paired" == *" $name "* ]]; then
        extra=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true)
    fi
    if ! "$b" --benchmark_out="$results/$name.json" --benchmark_out_format=json \
        ${extra[@]+"${extra[@]}"} "$@"; then
        failed+=("$name")
    fi
done

/usr/bin/python3 scripts/bench_table.py "$results"
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi

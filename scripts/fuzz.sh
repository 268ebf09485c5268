#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60), two at a
# time, starting from its seed corpus in fuzz/corpus/<target>/.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"

pids=()
for t in "${targets[@]}"; do
    work="build/fuzz/corpus-work/$t"
    mkdir -p "$work"
    (
        ASAN_OPTIONS=detect_leaks=1 "build/fuzz/fuzz/$t" -max_total_time="$seconds" \
            -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/fuzz/$t-" \
            "$work" "fuzz/corpus/$t" \
            >"build/fuzz/$t.log" 2>&1 && echo "fuzz $t: no crash in ${seconds} s" \
            || { echo "fuzz $t: FAILED"; tail -n 60 "build/fuzz/$t.log"; exit 1; }
    ) &
    pids+=($!)
    # two cores: at most two fuzzers at once
    if [ ${#pids[@]} -ge 2 ]; then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit "${status:-0}"

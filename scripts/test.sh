#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, checks that every
# source also compiles with the Mac's standard library, runs every test suite, then runs the
# fuzzers for a minute. Prints how long each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."

phases=()
phase() {
    local name="$1" start=$SECONDS
    shift
    echo "== $name"
    "$@"
    phases+=("$(printf '%-22s %4d s' "$name" $((SECONDS - start)))")
}
report() {
    echo "== phase times"
    printf '%s\n' "${phases[@]}"
}
trap report EXIT

phase "install" scripts/install-deps.sh
source scripts/build-env.sh
# clang builds the sanitized tree in about two thirds of GCC's time; on Debian it is clang 16,
# the first whose std::source_location works with GCC's library (the traces name the class).
if [ "$(uname -s)" != "Darwin" ] && [ -z "${CXX:-}" ]; then
    export CXX=clang++-16
fi
phase "configure" cmake --preset debug
phase "build" cmake --build --preset debug
# On the Mac the build itself uses libc++; elsewhere compile once more against it.
if [ "$(uname -s)" != "Darwin" ]; then
    phase "libc++ check" scripts/check-libcxx.py build/debug
fi
phase "tests" ctest --preset debug
# Apple's clang comes without libFuzzer.
if [ "$(uname -s)" != "Darwin" ]; then
    phase "fuzzers" scripts/fuzz.sh 60
fi

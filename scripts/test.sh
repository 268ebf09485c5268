#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, checks that every
# source also compiles with the Mac's standard library, runs every test suite, then runs the
# fuzzers for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/build-env.sh
cmake --preset debug
cmake --build --preset debug
# On the Mac the build itself uses libc++; elsewhere compile once more against it.
if [ "$(uname -s)" != "Darwin" ]; then
    scripts/check-libcxx.py build/debug
fi
ctest --preset debug
# Apple's clang comes without libFuzzer.
if [ "$(uname -s)" != "Darwin" ]; then
    scripts/fuzz.sh 60
fi

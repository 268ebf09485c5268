#!/usr/bin/env bash
# Builds Skarvel in release mode and starts it. Until the window exists this normalises a
# sample manifest with the manifest tool.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
build/release/tools/zm-pubspec/zm-pubspec "${@:-tests/data/pubspec/typical.yaml}"

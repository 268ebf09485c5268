#!/usr/bin/env bash
# Builds Skarvel in release mode and starts it. Arguments are passed to the program.
# Without /Applications (a Linux machine) and without a folder of its own, the program
# shows a demo folder of applications written into build/demo-applications.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ "$(uname -s)" = "Linux" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] \
    && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: start this from a desktop session, or wrap it in xvfb-run." >&2
    exit 1
fi

args=("$@")
wants_folder=1
for arg in "$@"; do
    case "$arg" in --applications | --applications=*) wants_folder=0 ;; esac
done
if [ ! -d /Applications ] && [ -z "${SKARVEL_APPLICATIONS_DIR:-}" ] && [ "$wants_folder" = 1 ]; then
    demo="$PWD/build/demo-applications"
    build/release/tools/demo-applications/skarvel-demo-applications "$demo" >/dev/null
    echo "No /Applications here: showing the demo applications in $demo"
    args+=(--applications "$demo")
fi
exec build/release/skarvel/skarvel "${args[@]}"

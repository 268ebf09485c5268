#!/usr/bin/env bash
# Builds Skarvel in release mode and starts it. Arguments are passed to the program.
# Without /Applications (a Linux machine) and without a folder of its own, the program
# shows a demo folder of applications written into build/demo-applications, and checks
# them against the demo repository server, started here on a free loopback port and named
# in build/demo-run/dart_zm.env, the program's working folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
scripts/install-deps.sh
source scripts/build-env.sh
cmake --preset release >/dev/null
cmake --build --preset release
skarvel_bin="$root/build/release/skarvel/skarvel"
[ "$(uname -s)" = "Darwin" ] && skarvel_bin="$root/build/release/skarvel/Skarvel.app/Contents/MacOS/Skarvel"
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
if [ -d /Applications ] || [ -n "${SKARVEL_APPLICATIONS_DIR:-}" ] || [ "$wants_folder" = 0 ]; then
    exec "$skarvel_bin" "${args[@]}"
fi

demo="$root/build/demo-applications"
run_dir="$root/build/demo-run"
mkdir -p "$run_dir"
build/release/tools/demo-applications/skarvel-demo-applications "$demo" >/dev/null
build/release/tools/demo-repository/demo-repository --port 0 \
    --data "$root/tools/demo-repository/demo-data" --record-log "$run_dir/usage.log" \
    >"$run_dir/repository.out" 2>&1 &
repository_pid=$!
trap 'kill "$repository_pid" 2>/dev/null || true' EXIT
url=""
for _ in $(seq 100); do
    url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$run_dir/repository.out" | head -1 || true)
    [ -n "$url" ] && break
    sleep 0.1
done
if [ -z "$url" ]; then
    echo "The demo repository did not start:" >&2
    cat "$run_dir/repository.out" >&2
    exit 1
fi
echo "PUBLISH_TO=$url" >"$run_dir/dart_zm.env"
echo "No /Applications here: showing the demo applications in $demo,"
echo "checked against the demo repository at $url"
cd "$run_dir"
"$skarvel_bin" --applications "$demo" "${args[@]}"

#!/usr/bin/env bash
# Makes the README's screenshots again from the demo: the demo applications and the demo
# repository, the window at its first-start size (571 x 720) under Xvfb, saved as PNG under
# docs/: the catalogue in light mode with an update offer, the same in dark mode, and the
# feedback overlay with a stroke. Not part of the test command.
#
# SKARVEL_BUILD_DIR picks another build folder with the programs already built (e.g.
# build/debug); by default the release build is made as by scripts/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

if [ -z "${SKARVEL_SCREENSHOTS_DISPLAY:-}" ]; then
    scripts/install-deps.sh
    if [ -z "${SKARVEL_BUILD_DIR:-}" ]; then
        cmake --preset release >/dev/null
        cmake --build --preset release
    fi
    # Again under a virtual display of its own, so nothing of the user's desktop shows.
    exec xvfb-run -a -s "-screen 0 1024x900x24 -nolisten tcp" \
        env SKARVEL_SCREENSHOTS_DISPLAY=1 "$0" "$@"
fi

build="$root/${SKARVEL_BUILD_DIR:-build/release}"
work=$(mktemp -d)
docs="$root/docs"
mkdir -p "$docs"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

"$build/tools/demo-applications/skarvel-demo-applications" "$work/applications" >/dev/null
"$build/tools/demo-repository/demo-repository" --port 0 \
    --data "$root/tools/demo-repository/demo-data" >"$work/repository.out" 2>&1 &
pids+=($!)
url=""
for _ in $(seq 100); do
    url=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/repository.out" | head -1 || true)
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || { cat "$work/repository.out" >&2; exit 1; }
mkdir -p "$work/run"
echo "PUBLISH_TO=$url" >"$work/run/dart_zm.env"

# Starts the program with a fresh home whose settings hold the theme mode and a few recent
# starts (for the "Frequently used" section); sets $window to its window.
start() {
    local mode=$1 home="$work/home-$1"
    mkdir -p "$home/.config/Zelmor"
    local now
    now=$(date +%s%3N)
    cat >"$home/.config/Zelmor/skarvel.conf" <<CONF
[General]
theme.mode=$mode
used="{\"invoice_approval\":$now,\"ticket_desk\":$((now - 1000)),\"remote_session\":$((now - 2000)),\"stock_levels\":$((now - 3000))}"
CONF
    (cd "$work/run" && HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_DATA_HOME="$home/.local/share" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
        exec "$build/skarvel/skarvel" --applications "$work/applications" \
        >"$work/skarvel-$mode.out" 2>&1) &
    app_pid=$!
    pids+=($app_pid)
    window=$(xdotool search --sync --onlyvisible --name '^Skarvel$' | head -1)
    xdotool windowmove "$window" 0 0
    sleep 1
}

stop() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
}

shot() {
    xwd -id "$window" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$docs/$1"
    echo "docs/$1"
}

# A section open (Finance, below "Frequently used"), then time for its tiles' version checks (5 s after they appear).
open_section() {
    xdotool mousemove --window "$window" "$SECTION_X" "$SECTION_Y" click 1
    xdotool mousemove --window "$window" 560 700
    sleep 8
}

SECTION_X=200
SECTION_Y=120
FEEDBACK_X=88
FEEDBACK_Y=698

start light
open_section
shot screenshot-light.png
stop

start dark
open_section
shot screenshot-dark.png

# The feedback overlay over the dark catalogue, with one stroke across the screenshot area.
xdotool mousemove --window "$window" "$FEEDBACK_X" "$FEEDBACK_Y" click 1
sleep 2
xdotool mousemove --window "$window" 120 200 mousedown 1
for step in $(seq 0 20); do
    xdotool mousemove --window "$window" $((120 + step * 8)) $((200 + (step % 5) * 6 + step * 3))
done
xdotool mouseup 1
sleep 1
shot screenshot-feedback.png
stop

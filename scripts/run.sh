#!/usr/bin/env bash
# Builds Skarvel in release mode and starts it. Arguments are passed to the program.
# Without /Applications (a Linux machine) and without a folder of its own, the program
# shows a demo folder of applications written into build/demo-applications, and checks
# them against the demo repository server; its feedback goes to a local SMTP relay that
# requires STARTTLS and writes each mail into build/demo-run/mail. Both servers listen on
# free loopback ports, are named in build/demo-run/dart_zm.env (the program's working
# folder) and stop with the program. The demo repository signs its installers with a demo
# key made once into build/demo-run, whose public half dart_zm.env names (INSTALLER_KEYS).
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
mail_dir="$run_dir/mail"
mkdir -p "$run_dir" "$mail_dir"
build/release/tools/demo-applications/skarvel-demo-applications "$demo" >/dev/null

# The demo's own certificate authority and the relay's certificate from it, made once and
# again when they expire within a day.
if ! openssl x509 -in "$run_dir/relay.pem" -noout -checkend 86400 >/dev/null 2>&1 \
    || ! openssl verify -CAfile "$run_dir/demo-ca.pem" "$run_dir/relay.pem" >/dev/null 2>&1; then
    (
        cd "$run_dir"
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
            -keyout demo-ca.key -out demo-ca.pem -days 365 -subj "/CN=Skarvel demo CA"
        openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
            -keyout relay.key -out relay.csr -subj "/CN=localhost"
        printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >relay.ext
        openssl x509 -req -in relay.csr -CA demo-ca.pem -CAkey demo-ca.key -CAcreateserial \
            -out relay.pem -days 365 -extfile relay.ext
        rm -f relay.csr relay.ext demo-ca.srl
    ) >"$run_dir/openssl.out" 2>&1 || {
        echo "Could not make the demo relay's certificates:" >&2
        cat "$run_dir/openssl.out" >&2
        exit 1
    }
fi

# The demo's Ed25519 key for signing installers, made once and again when it cannot sign.
sign_bin="$root/build/release/tools/skarvel-sign/skarvel-sign"
signing_key="$run_dir/demo-signing.key"
openssl_bin=openssl
if [ "$(uname -s)" = "Darwin" ] && command -v brew >/dev/null 2>&1; then
    # The system's LibreSSL may not make Ed25519 keys; Homebrew's OpenSSL does.
    candidate="$(brew --prefix openssl@3)/bin/openssl"
    [ -x "$candidate" ] && openssl_bin="$candidate"
fi
if ! "$sign_bin" --key "$signing_key" demo 0.0.0 "$root/tools/demo-repository/README.md" \
    >/dev/null 2>&1; then
    rm -rf "$signing_key"
    (umask 077 && "$openssl_bin" genpkey -algorithm ed25519 -out "$signing_key") \
        >"$run_dir/openssl-signing.out" 2>&1 || {
        echo "Could not make the demo signing key:" >&2
        cat "$run_dir/openssl-signing.out" >&2
        exit 1
    }
fi
installer_key=$("$sign_bin" --public --key "$signing_key")

pids=()
stop_servers() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
# Whichever way this script ends, the servers end with it.
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Prints what first matches pattern in a starting server's output file.
wait_for() {
    local out=$1 pattern=$2 name=$3 found=""
    for _ in $(seq 100); do
        found=$(grep -o "$pattern" "$out" | head -1 || true)
        [ -n "$found" ] && break
        sleep 0.1
    done
    if [ -z "$found" ]; then
        echo "The $name did not start:" >&2
        cat "$out" >&2
        return 1
    fi
    echo "$found"
}

build/release/tools/demo-repository/demo-repository --port 0 \
    --data "$root/tools/demo-repository/demo-data" --record-log "$run_dir/usage.log" \
    --signing-key "$signing_key" >"$run_dir/repository.out" 2>&1 &
pids+=($!)
/usr/bin/python3 "$root/tools/smtp-relay/smtp_relay.py" --out "$mail_dir" --eml-only \
    --cert "$run_dir/relay.pem" --key "$run_dir/relay.key" >"$run_dir/relay.out" 2>&1 &
pids+=($!)
url=$(wait_for "$run_dir/repository.out" 'http://127\.0\.0\.1:[0-9]*' "demo repository")
smtp_port=$(wait_for "$run_dir/relay.out" '^port [0-9]*' "demo SMTP relay")
smtp_port=${smtp_port#port }

# SMTP_CA_FILE is taken from the folder of dart_zm.env.
cat >"$run_dir/dart_zm.env" <<ENV
PUBLISH_TO=$url
SMTP_HOST=127.0.0.1
SMTP_PORT=$smtp_port
SMTP_CA_FILE=demo-ca.pem
INSTALLER_KEYS=$installer_key
ENV
echo "No /Applications here: showing the demo applications in $demo,"
echo "checked against the demo repository at $url,"
echo "whose installers are signed with the demo key $signing_key."
echo "Feedback goes through the demo SMTP relay at 127.0.0.1:$smtp_port (STARTTLS);"
echo "each mail lands as a .eml file in $mail_dir"
cd "$run_dir"
"$skarvel_bin" --applications "$demo" "${args[@]}"

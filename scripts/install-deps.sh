#!/usr/bin/env bash
# Installs what building, running and testing Skarvel needs on Debian. Does nothing when
# everything is already there, so the README commands stay quick on a second run.
set -euo pipefail
cd "$(dirname "$0")/.."

install_icon_set() {
    if [ -f package.json ]; then
        if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
            npm ci --no-audit --no-fund --loglevel=error
        fi
    fi
}

# On macOS everything comes from Homebrew (the Brewfile) and the Xcode command-line tools.
if [ "$(uname -s)" = "Darwin" ]; then
    if ! command -v brew >/dev/null 2>&1; then
        echo "Homebrew is needed on macOS: see https://brew.sh" >&2
        exit 1
    fi
    xcode-select -p >/dev/null 2>&1 || { echo "Install the Xcode command-line tools: xcode-select --install" >&2; exit 1; }
    brew bundle check --file Brewfile >/dev/null 2>&1 || brew bundle install --file Brewfile
    # The test relay's SMTP library, for the interpreter the tests run.
    /usr/bin/python3 -c "import aiosmtpd" 2>/dev/null || /usr/bin/python3 -m pip install --user --quiet aiosmtpd
    install_icon_set
    exit 0
fi

packages=(
    cmake ninja-build g++ clang lld libclang-rt-14-dev clang-format pkg-config
    clang-16 libclang-rt-16-dev libc++-16-dev libc++abi-16-dev
    qt6-base-dev qt6-svg-dev libgl-dev
    libfyaml-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev zlib1g-dev
    libbenchmark-dev
    python3-aiosmtpd openssl
    desktop-file-utils dpkg-dev file
    xvfb xauth xdotool x11-apps netpbm
    fonts-noto-core fonts-noto-cjk
    nodejs npm
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# npm may come with Node.js from elsewhere; only ask Debian for it when there is none.
if command -v npm >/dev/null 2>&1; then
    missing=("${missing[@]/npm/}")
    missing=("${missing[@]/nodejs/}")
fi
missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    echo "Installing: ${missing[*]}"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

install_icon_set

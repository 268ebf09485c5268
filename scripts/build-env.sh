# Sourced by the build scripts: where CMake finds the libraries. On Debian they are in the
# standard places; on macOS Homebrew keeps Qt, curl and OpenSSL in prefixes of their own.
if [ "$(uname -s)" = "Darwin" ] && command -v brew >/dev/null 2>&1; then
    brew_prefix="$(brew --prefix)"
    export CMAKE_PREFIX_PATH="$(brew --prefix qt);$(brew --prefix curl);$(brew --prefix openssl@3);${brew_prefix}${CMAKE_PREFIX_PATH:+;$CMAKE_PREFIX_PATH}"
    export PKG_CONFIG_PATH="${brew_prefix}/lib/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"
fi

# Shared by scripts/web/build and scripts/web/test: where the web build lives
# and what it is made with.

# Qt for WebAssembly is built once into the user's cache folder and reused by
# every checkout and fresh clone of the project on this computer;
# MORPHEON_QT_WASM_CACHE puts it elsewhere.
QT_CACHE=${MORPHEON_QT_WASM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morpheon/qt-wasm}
QT_PREFIX=$QT_CACHE/install
WEB_BUILD=$PWD/build/web
SITE=$WEB_BUILD/site

# Parallel jobs for the builds; JOBS overrides, for a machine shared with
# other builds.
BUILD_JOBS=${JOBS:-$(nproc)}

# Debian's emscripten and its toolchain, apt-get source's tools, and the
# compressors for the site.
WEB_PACKAGES=(emscripten binaryen dpkg-dev brotli gzip)
# What the browser test drives the page with and reads the printout back by.
WEB_TEST_PACKAGES=(chromium python3-websocket python3-pil poppler-utils)

# The stand-in emsdk folder Qt's configure looks for around emcc.
EMSDK_STANDIN=$QT_CACHE/emsdk

# The patches applied to the Qt source before it is built, in order.
QT_PATCHES=("$PWD"/scripts/web/patches/*.patch)

# Prints a key of everything the Qt build depends on: a change to any of it
# builds Qt anew. Used by the build, and by the test command to tell whether
# the cache is there.
qt_inputs() {
    local emcc_version
    emcc_version=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo none)
    {
        printf '%s\n' "qt6-base $(dpkg-query -W -f='${source:Version}' qt6-base-dev)" \
            "emscripten $emcc_version" "${QT_CONFIGURE_ARGS[@]}"
        cat "${QT_PATCHES[@]}"
    } | sha256sum | cut -d' ' -f1
}

# Only what the program and its tests use. Asyncify, because every window of
# the program opens with exec(), which must suspend in the browser.
QT_CONFIGURE_ARGS=(
    -platform wasm-emscripten -qt-host-path /usr -release -static
    -device-option QT_EMSCRIPTEN_ASYNCIFY=1
    -nomake examples -nomake tests -no-warnings-are-errors
    -qt-zlib -qt-libjpeg -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre
    -no-zstd -no-dbus -no-icu -no-glib -no-fontconfig
    -no-feature-sql -no-feature-concurrent -no-feature-xml
)

# The host Qt's CMake packages, for moc, rcc and uic.
HOST_QT_CMAKE_ARGS=(-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)

# Qt for WebAssembly is shared by every clone on the computer: a build, which
# may make it anew, holds it alone ($1 -x); a test that builds against it
# keeps it from being made anew meanwhile (-s). Held until the script ends.
lock_qt_wasm() {
    mkdir -p "$QT_CACHE"
    exec 9>>"$QT_CACHE/.lock"
    if ! flock -n "$1" 9; then
        echo "== Waiting for another build or test to let go of $QT_CACHE"
        flock "$1" 9
    fi
}

# Whether Qt for WebAssembly of the current inputs is built and installed.
qt_wasm_ready() {
    [ -f "$QT_PREFIX/.inputs" ] && [ "$(cat "$QT_PREFIX/.inputs")" = "$(qt_inputs)" ]
}

# Starts the build folder $1 from nothing when it was configured against
# another Qt for WebAssembly (moved, or built anew): CMake keeps the path of
# the toolchain it was first given.
forget_other_qt() {
    local want
    want="$QT_PREFIX $(cat "$QT_PREFIX/.inputs")"
    if [ -d "$1" ] && [ "$(cat "$1/.qt-wasm" 2>/dev/null)" != "$want" ]; then
        rm -rf "$1"
    fi
    mkdir -p "$1"
    printf '%s\n' "$want" >"$1/.qt-wasm"
}

# What emcc and Qt's configure expect around them. A node that is not
# Debian's does not search Debian's node modules, which emcc needs.
web_environment() {
    export EMSDK=$EMSDK_STANDIN
    export EMSCRIPTEN=/usr/share/emscripten
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
}

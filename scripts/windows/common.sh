# Shared by scripts/windows/build and scripts/windows/test: where the Windows
# build lives and how Windows programs are started under Wine.

MINGW_TRIPLE=x86_64-w64-mingw32
MINGW_SYSROOT=/usr/$MINGW_TRIPLE
MINGW_GCC_RUNTIME=/usr/lib/gcc/$MINGW_TRIPLE/12-posix
TOOLCHAIN_FILE=$PWD/scripts/windows/mingw-w64-x86_64.cmake

# Qt for Windows is built once into the checkout's build folder and reused.
QT_CACHE=$PWD/build/qt-mingw
QT_PREFIX=$QT_CACHE/install
WINDOWS_BUILD=$PWD/build/windows

# Parallel jobs for the builds and the test run; JOBS overrides, for a machine
# shared with other builds.
BUILD_JOBS=${JOBS:-$(nproc)}

# Packages for cross-building, packaging and running under Wine.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 nsis dpkg-dev zip unzip xvfb xdotool)

# The host Qt runs moc, rcc and uic for the Windows build.
HOST_QT_ARGS=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)

# Prints a Unix path as Wine sees it (drive Z: is the root).
wine_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# wine_environment PREFIX: a private Wine prefix, quiet, and the folders of
# the Qt and MinGW DLLs for programs started from the build tree.
wine_environment() {
    export WINEPREFIX=$1
    export WINEDEBUG=-all
    # No Mono or Gecko downloads, and no menu entries on the host desktop.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export WINEPATH="$(wine_path "$QT_PREFIX/bin");$(wine_path "$MINGW_GCC_RUNTIME");$(wine_path "$MINGW_SYSROOT/lib")"
    # Wine passes WINE-prefixed variables on without the prefix.
    export WINEQT_FORCE_STDERR_LOGGING=1
}

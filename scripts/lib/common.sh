# Shared by scripts/run and scripts/test: install what is missing, configure
# and build out of source under build/.

# Packages the program and its tests need on Debian 12; libxcb for the press
# on a window that a modal one blocks, which Qt does not pass on.
MORPHEON_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n libxcb1-dev)

install_missing() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

# configure_build DIR [cmake options...]
configure_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
}

build() {
    cmake --build "$1" --parallel "$(nproc)" "${@:2}"
}

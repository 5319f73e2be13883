# Shared by the Windows and the web builds, which build Qt from the source
# of the Qt the program is built with on Debian.

# Fetches the source of qt6-base version $2 (the host Qt's) into $1 with
# apt-get source. apt works in a private state folder with one deb-src entry
# per Debian archive the machine already uses, so the system's own apt
# configuration is never changed; the folder goes away on any exit.
fetch_qt_source() {
    local dest=$1 version=$2
    local apt_dir
    apt_dir=$(mktemp -d)
    trap "rm -rf '$apt_dir'" EXIT
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/parts"

    local entries
    entries=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Identifier: Packages' 'Origin: Debian' | sort -u)
    if [ -z "$entries" ]; then
        echo "No Debian archive in the apt configuration to fetch the Qt source from" >&2
        return 1
    fi
    local uri release component
    while read -r uri release component; do
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n' \
            "$uri" "$release" "$component"
    done <<<"$entries" >"$apt_dir/deb-src.sources"

    local apt_options=(
        -o Dir::Etc::SourceParts="$apt_dir/parts"
        -o Dir::Etc::SourceList="$apt_dir/deb-src.sources"
        -o Dir::State::Lists="$apt_dir/lists"
        -o Dir::Cache="$apt_dir"
        -o APT::Sandbox::User=root
    )
    apt-get "${apt_options[@]}" update
    mkdir -p "$dest"
    (cd "$dest" && apt-get "${apt_options[@]}" source "qt6-base=$version")

    rm -rf "$apt_dir"
    trap - EXIT
}

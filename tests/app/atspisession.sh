#!/bin/sh
# Runs a test as on a desktop with a screen reader: on an X server of its
# own, with a private session bus and the accessibility bus on it, and Qt's
# bridge switched on without waiting for a screen reader to ask.
set -eu

launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    if [ -x "$candidate" ]; then
        launcher=$candidate
        break
    fi
done
if [ -z "$launcher" ] || ! command -v Xvfb >/dev/null || ! command -v dbus-run-session >/dev/null; then
    echo "at-spi2-core, dbus and Xvfb are needed" >&2
    exit 1
fi

work=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# -displayfd picks a free display and writes its number.
Xvfb -displayfd 1 -nolisten tcp -screen 0 1280x1024x24 >"$work/display" 2>/dev/null &
xvfb=$!
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "Xvfb does not start" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The bus launcher ends with the session bus; the test's status is the
# script's.
status=0
dbus-run-session -- sh -c '"$0" >/dev/null 2>&1 & "$@"' "$launcher" "$@" || status=$?
exit "$status"

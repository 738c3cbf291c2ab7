#!/bin/sh
# Runs a test on an X server and a D-Bus session of its own, with the
# session's AT-SPI bus, which screen readers use, started before the test:
# Qt joins only a bus that is already there. The bus's socket goes to a
# runtime folder of this run, so that runs side by side never share one.
# Without dbus-run-session the test runs on the X server alone, and its
# AT-SPI functions skip.
# Usage: atspi-session.sh <test> [arguments]
set -eu
if [ "${1:-}" = --in-session ]; then
    shift
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 || echo "atspi-session.sh: no AT-SPI bus" >&2
    exec "$@"
fi
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
if command -v dbus-run-session >/dev/null 2>&1 && command -v dbus-send >/dev/null 2>&1; then
    dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" "$0" --in-session "$@"
else
    xvfb-run -a -s "-screen 0 1024x768x24" "$@"
fi

#!/usr/bin/env bash
# Takes docs/screenshot.png: the main window on an X server of its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTOREL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh" --test
VANTOREL_BUILD_TARGETS=vantorel_screenshot "$root/scripts/build.sh" >/dev/null
mkdir -p "$root/docs"
"$root/scripts/make-demo.sh" "$root/demo" >/dev/null
cd "$root/demo"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
    "$build/tests/window/form/vantorel_screenshot" "$root/docs/screenshot.png"

#!/usr/bin/env bash
# Installs what the editor needs, builds it alone, and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTOREL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
VANTOREL_BUILD_TARGETS=vantorel "$root/scripts/build.sh"

# The editor starts in the directory it remembers beside itself, or else in
# the current one: on a first run that is a demo game folder.
if [ ! -f "$build/app/vantorel.ini" ]; then
    "$root/scripts/make-demo.sh" "$root/demo"
    cd "$root/demo"
fi
exec "$build/app/vantorel" "$@"

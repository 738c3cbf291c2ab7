#!/usr/bin/env bash
# Redraws the header picture and the icons under app/. Their output is
# committed, so builds never need this.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTOREL_BUILD_DIR:-$root/build}"

[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target vantorel_artwork
"$build/app/vantorel_artwork" "$root"

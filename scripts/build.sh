#!/usr/bin/env bash
# Configures (once) and builds Vantorel in build/ (or $VANTOREL_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTOREL_BUILD_DIR:-$root/build}"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null || { rm -f "$build/build.ninja"; exit 1; }
fi
cmake --build "$build" --parallel "$(nproc)"

#!/usr/bin/env bash
# Configures and builds Vantorel in build/ (or $VANTOREL_BUILD_DIR): every
# target, or only those named in $VANTOREL_BUILD_TARGETS. Arguments go to
# cmake's configure step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTOREL_BUILD_DIR:-$root/build}"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null || { rm -f "$build/build.ninja"; exit 1; }
elif [ -z "${VANTOREL_BUILD_TARGETS:-}" ]; then
    # A build folder first made for the editor alone finds the test
    # packages installed since.
    cmake -S "$root" -B "$build" "$@" >/dev/null
fi
targets=()
for target in ${VANTOREL_BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"

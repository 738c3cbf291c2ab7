#!/usr/bin/env bash
# The Windows leg of the test suite: builds Qt for Windows once per machine
# (scripts/windows-qt.sh), cross-builds the editor, its tests and its
# packages with MinGW-w64 in build-windows/ (or $VANTOREL_WINDOWS_BUILD_DIR),
# and runs the tests under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTOREL_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="${VANTOREL_JOBS:-$(nproc)}"

qt="$("$root/scripts/windows-qt.sh" | tail -n 1)"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-w64-x86_64.cmake" \
        "-DCMAKE_FIND_ROOT_PATH=$qt" "-DCMAKE_PREFIX_PATH=$qt" \
        -DQT_HOST_PATH=/usr "-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -print-multiarch)/cmake" \
        -DVANTOREL_BUILD_BENCH=OFF "$@" >/dev/null || { rm -f "$build/build.ninja"; exit 1; }
fi
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs"

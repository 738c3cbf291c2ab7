#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite:
# the sanitizer build of every test, the fuzz targets for a fixed number of
# runs,
# then every test of the normal build, and last the Windows build (Qt for
# Windows is built once per machine) with its tests under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTOREL_BUILD_DIR:-$root/build}"
asan="${VANTOREL_ASAN_BUILD_DIR:-$build-asan}"

"$root/scripts/setup.sh" --test
export QT_QPA_PLATFORM=offscreen

echo "== Address and undefined-behaviour sanitizer build"
VANTOREL_BUILD_DIR="$asan" "$root/scripts/build.sh" -DVANTOREL_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$asan" --output-on-failure --parallel "$(nproc)"

echo "== Fuzzing"
"$root/scripts/fuzz.sh"

echo "== Tests"
"$root/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"

echo "== Windows build, tests under Wine"
"$root/scripts/test-windows.sh"

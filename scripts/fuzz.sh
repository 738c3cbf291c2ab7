#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers), replays the seed corpus as a regression, then fuzzes each
# target.
# Usage: fuzz.sh                    a fixed number of runs from a fixed seed
#                                   (the test suite)
#        fuzz.sh --explore SECONDS  a random seed for that long per target,
#                                   to look for new faults
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTOREL_FUZZ_BUILD_DIR:-${VANTOREL_BUILD_DIR:-$root/build}-fuzz}"
if [ "${1:-}" = --explore ]; then
    limit=(-max_total_time="${2:?seconds}")
    what="for ${2}s from a random seed"
else
    limit=(-runs="${VANTOREL_FUZZ_RUNS:-40000}" -seed=1)
    what="for ${VANTOREL_FUZZ_RUNS:-40000} runs from a fixed seed"
fi

if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVANTOREL_FUZZ=ON -DVANTOREL_BUILD_GUI=OFF -DVANTOREL_BUILD_TESTS=OFF \
        -DVANTOREL_BUILD_BENCH=OFF \
        "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
        >/dev/null || { rm -f "$build/build.ninja"; exit 1; }
fi
cmake --build "$build" --parallel "$(nproc)" --target fuzz_inidocument fuzz_leveltitle

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Qt seeds its hashes at random; a fixed seed keeps runs closer to alike.
export QT_HASH_SEED=0
for name in inidocument leveltitle; do
    target="$build/tests/fuzz/fuzz_$name"
    seeds="$root/tests/fuzz/corpus/$name"
    echo "fuzz_$name: replaying the seed corpus"
    "$target" "$seeds"/* >/dev/null 2>&1 || "$target" "$seeds"/*
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    dict=()
    [ -f "$root/tests/fuzz/$name.dict" ] && dict=(-dict="$root/tests/fuzz/$name.dict")
    echo "fuzz_$name: fuzzing $what"
    "$target" "${limit[@]}" "${dict[@]}" -print_final_stats=0 "$work" "$seeds" >"$work.log" 2>&1 \
        || { tail -n 60 "$work.log"; exit 1; }
    grep -E '^#[0-9]+ *DONE' "$work.log" || tail -n 2 "$work.log"
    rm -rf "$work" "$work.log"
    trap - EXIT
done


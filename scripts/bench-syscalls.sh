#!/usr/bin/env bash
# Counts the system calls per level file of the directory scan and of its
# floor. Each is run under `strace -c -f` twice, scanning the folder once and
# 1 + N times; the difference is N scans exactly, so making the data and
# starting the program cancel out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VANTOREL_BUILD_DIR:-$root/build}"
bench="$build/bench/vantorel_bench"
files=10000 # TBenchData::LevelFileCount
scans=10

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# strace -c table -> "syscall calls" lines
calls() {
    awk '$1 ~ /^[0-9.]+$/ && NF >= 5 && $NF != "total" { print $NF, $4 }' "$1" | sort
}

for name in "ScanLevelFiles/files:$files" "ScanLevelFiles/files:$files/floor"; do
    for n in 1 $((scans + 1)); do
        strace -f -c -o "$tmp/$n" "$bench" --benchmark_filter="^$name/(iterations|real_time)" \
            --fixed_iterations="$n" >/dev/null 2>"$tmp/log" || { cat "$tmp/log" >&2; exit 1; }
        calls "$tmp/$n" >"$tmp/$n.calls"
    done
    join -a 2 -e 0 -o 0,1.2,2.2 "$tmp/1.calls" "$tmp/$((scans + 1)).calls" |
        awk -v name="$name" -v per=$((scans * files)) '
            { n = ($3 - $2) / per; if (n >= 0.0005) { total += n; line = line sprintf("  %s %.3f", $1, n) } }
            END { printf "%s: %.3f system calls per file\n%s\n", name, total, line }'
done

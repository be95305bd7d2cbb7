#!/usr/bin/env bash
# Runs every benchmark executable the build made (tests/bench_*), each under umockdev-wrapper
# when it needs the simulated keyboard (the wrapper is harmless for the others).
set -euo pipefail
build=${1:-build}
status=0
for exe in "$build"/tests/bench_*/bench_*; do
    [ -x "$exe" ] || continue
    echo "=== $(basename "$exe")"
    (cd "$(dirname "$exe")" && umockdev-wrapper "./$(basename "$exe")") || status=1
done
exit $status

#!/bin/sh
# Runs every fuzzer of a fuzz build directory for SECONDS each, one after another, on a scratch
# copy of its seed corpus, and prints each target's executions and coverage.
#   scripts/run-fuzzers.sh [BUILD_DIR] [SECONDS]
set -eu
BUILD=${1:-build-fuzz}
SECONDS_EACH=${2:-60}
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
CORPUS=$BUILD/corpus

seed() { # target, seed folder or file
    mkdir -p "$CORPUS/$1"
    cp -r "$2" "$CORPUS/$1/" 2>/dev/null || true
}
seed store_reader "$SOURCE/tests/core/fuzz/corpus/store/."
seed macro_reader "$SOURCE/tests/core/fuzz/corpus/macro/."
seed text_lookup "$SOURCE/tests/core/fuzz/corpus/text/."
seed profile_text "$SOURCE/tests/core/fuzz/corpus/profile/."
seed gif_walk "$SOURCE/tests/quill/fuzz/corpus/."
seed export_table "$BUILD/bin/libtactlink.so"

run() { # target, options...
    target=$1
    shift
    log=$BUILD/fuzz-$target.log
    echo "fuzz_$target: ${SECONDS_EACH}s"
    if ! "$BUILD/fuzz/fuzz_$target" -max_total_time="$SECONDS_EACH" -timeout=10 -print_final_stats=1 "$@" \
        "$CORPUS/$target" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz_$target found a problem; see $log" >&2
        exit 1
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1
}
run store_reader -max_len=30000
run macro_reader
run text_lookup
run profile_text -max_len=4096
run gif_walk -max_len=4096
run export_table -max_len=8192

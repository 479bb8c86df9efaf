#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each of them for SECONDS (default 300), all at once.
# Corpora grow in build-fuzz/fuzz/corpus/NAME, seeded from the packaged files; crashes, leaks and
# timeouts land in build-fuzz/fuzz/findings/ and make the script fail.
set -euo pipefail
seconds=${1:-300}
cd "$(dirname "$0")/.."
build=build-fuzz
out=$build/fuzz
targets=(png settings script particles fnt blit)

CC=clang CXX=clang++ cmake -S . -B "$build" -DVORLENTIDE_FUZZ=ON -DVORLENTIDE_TESTS=OFF -DVORLENTIDE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_targets assets >/dev/null

seed() { # seed NAME FILE...: copies the files into an empty corpus
    local corpus=$out/corpus/$1
    shift
    mkdir -p "$corpus"
    if [ -z "$(ls -A "$corpus")" ] && [ $# -gt 0 ]; then cp "$@" "$corpus"/; fi
}
# The smallest pictures: big ones slow every run and cover nothing the small ones do not.
mapfile -t pngs < <(ls -S -r "$build"/assets/*.png | head -n 40)
seed png "${pngs[@]}"
seed settings fuzz/seeds/settings/*
seed script scripts/*.txt
seed particles "$build"/assets/*.plist
seed fnt "$build"/assets/*.fnt
seed blit

mkdir -p "$out/findings" "$out/logs"
pids=()
for name in "${targets[@]}"; do
    "$out/fuzz_$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=16384 \
        -print_final_stats=1 -artifact_prefix="$out/findings/$name-" "$out/corpus/$name" \
        >"$out/logs/$name.log" 2>&1 &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done

for name in "${targets[@]}"; do
    log=$out/logs/$name.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[^ ]+' || true)
    echo "$name: ${runs:-?} runs, ${last:-no stats}, log $log"
done
findings=$(ls "$out/findings")
if [ -n "$findings" ] || [ $failed -ne 0 ]; then
    echo "findings in $out/findings:" $findings
    exit 1
fi
echo "nothing found"

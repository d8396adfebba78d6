#!/usr/bin/env bash
# Runs the catalogue benchmark (5 repetitions) and prints the median MB/s of loading and saving
# engines.dat next to a plain read of the same file, as a ratio; then the peak memory of the
# catalogue readers against the size of the file each reads (one process per reading).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
out=$(mktemp)
build/bench/bench_catalogue --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json "$@" > "$out"
python3 - "$out" <<'PY'
import json, sys
runs = {b["run_name"].replace("/real_time", ""): b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
def mbs(name):
    b = runs.get(name)
    return b["bytes_per_second"] / 1e6 if b and "bytes_per_second" in b else None
plain = mbs("BM_PlainRead")
for name in ("BM_LoadEngines", "BM_SaveEngines"):
    v = mbs(name)
    print(f"{name:16s} {v:8.1f} MB/s  ({v / plain:.3f} of plain read {plain:.1f} MB/s)")
for name, b in sorted(runs.items()):
    if name.startswith("BM_Post"):
        print(f"{name:32s} {b['real_time']:10.1f} {b['time_unit']}")
PY
rm -f "$out"

samples=$(mktemp -d)
trap 'rm -rf "$samples"' EXIT
build/bench/bench_reader_memory make "$samples"
for sample in engines-100000-records engines-one-character-lines sites-100000-records \
    sites-one-character-lines sets-one-character-lines; do
    build/bench/bench_reader_memory read "$samples" "$sample"
done | while read -r name size peak records; do
    awk -v n="$name" -v s="$size" -v p="$peak" -v r="$records" 'BEGIN {
        printf "peak memory %-28s %7.1f MB for a %5.1f MB file of %d records (%.1f times)\n",
               n, p / 1e6, s / 1e6, r, p / s }'
done

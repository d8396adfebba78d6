#!/usr/bin/env bash
# Runs the catalogue benchmark (5 repetitions) and prints the median MB/s of loading and saving
# engines.dat next to a plain read of the same file, as a ratio.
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

#!/usr/bin/env bash
# Catalogue editing on a 20,000-engine engines.dat: the main tree's load and category tick, and
# the organizer's opening, category check, rename and Apply. Prints the median of 5 runs of each
# (wall clock and CPU time).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
QT_QPA_PLATFORM=offscreen build/bench/bench_editing --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true "$@" | grep -E "Benchmark|---|_median"

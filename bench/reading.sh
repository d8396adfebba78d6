#!/usr/bin/env bash
# What the reading aids cost on a 30-engine search: marking the query's words (highlighting off
# and on side by side), then Find in All Pages and Side by Side (bench_reading). Options go to
# bench/reading_bench.py (--runs N).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --disable-gpu"
xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/reading_bench.py "$@"
xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_reading 2>/dev/null

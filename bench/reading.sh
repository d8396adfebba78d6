#!/usr/bin/env bash
# What marking the query's words costs on a 30-engine search: highlighting off and on side by
# side. Options go to bench/reading_bench.py (--runs N).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --disable-gpu"
xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/reading_bench.py "$@"

#!/usr/bin/env bash
# A 30-engine search as users meet it, on the real program and on Chromium side by side:
# hot key to the requests and to the loaded pages, 30 pages against 1, memory, start-up.
# Options go to bench/search_bench.py (--runs N, --think SECONDS ..., --chromium PATH).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Chromium is only the yardstick: without it the figures of the program are still printed.
if ! command -v chromium >/dev/null; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
        chromium python3 >/dev/null 2>&1 || echo "Chromium could not be installed." >&2
fi
scripts/build.sh >/dev/null
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --disable-gpu"
xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/search_bench.py "$@"

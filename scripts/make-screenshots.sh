#!/usr/bin/env bash
# Makes the README's screenshots in docs/ under a virtual X server: the main window after a search
# in which some engines fail, and the find bar. The engines are the benchmark's local sites
# (bench/search_bench.py) plus a few that fail; nothing leaves the machine. Then the main window
# and the options dialog under a dark colour scheme, failing when the status memo's or the
# options panel's text has less than 4.5:1 contrast in them. --dark-only makes only those two.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
command -v python3 >/dev/null || {
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends python3
}
scripts/build.sh >/dev/null
cmake --build build --target tav_grabwindow >/dev/null
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --disable-gpu"
xvfb-run -a -s "-screen 0 1280x1024x24" python3 scripts/make_screenshots.py "$@"

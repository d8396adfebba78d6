#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test through ctest under
# a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DTAVRILON_WERROR=ON
cd build
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600 "$@"

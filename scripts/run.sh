#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tavrilon 2000 with the shipped catalogue.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -x build/tavrilon ]; then
    exec build/tavrilon
fi
# Until the desktop program is built, check the shipped catalogue with the catalogue tool.
exec build/tavrilon-catalogue check build/engines.dat build/sitespub.inf build/setspub.inf

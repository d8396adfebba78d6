#!/usr/bin/env bash
# Builds the Debian package of the program (installs what the build needs first) and prints its
# path; install it with: sudo apt install ./build/tavrilon_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(cd build && cpack -G DEB >/dev/null)
ls -1 "$PWD"/build/tavrilon_*.deb

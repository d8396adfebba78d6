#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# every test there through ctest under a virtual X server. Not part of CI: the sanitized suite
# takes far longer than the plain one. Arguments go to ctest:
#
#     scripts/sanitize.sh                    # the whole suite
#     scripts/sanitize.sh -R tst_listfiles   # some tests (build only those: SANITIZE_TARGETS)
#
# SANITIZE_TARGETS="tst_fileio tst_shell" builds only those targets; SANITIZE_BUILD_ONLY=1 stops
# after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

sanitizers=address,undefined
# An undefined-behaviour report fails the test, as an address report does.
compile_flags="-fsanitize=$sanitizers -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRILON_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$compile_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=$sanitizers" >/dev/null
targets=()
for t in ${SANITIZE_TARGETS:-}; do
    targets+=(--target "$t")
done
cmake --build build-asan "${targets[@]}"
[ "${SANITIZE_BUILD_ONLY:-0}" = 1 ] && exit 0

# Leaks are not looked for: Qt and the browser engine keep much until exit on purpose. Qt WebEngine
# 6.4 itself frees with a mismatched delete when a page is destroyed.
export ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 1800 "$@"

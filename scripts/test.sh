#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), then each fuzz target for a
# minute (scripts/fuzz.sh, build-fuzz/), last the suite of the normal build (build/), whose
# CTest summary ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTFG_WERROR=ON
cmake --build build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTFG_WERROR=ON -DTFG_SANITIZE=ON
cmake --build build-asan
ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure

bash scripts/fuzz.sh 60

ctest --test-dir build --output-on-failure

#!/usr/bin/env bash
# The deep checks, slower than the everyday scripts/test.sh:
#   1. the source tree's formatting against .clang-format (any difference fails);
#   2. clang-tidy over src/ with the checks of .clang-tidy (any finding fails; scripts/clang-tidy.sh);
#   3. the whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer, leaks
#      checked too ("asan" preset, build-asan/);
#   4. every fuzz target for TFG_FUZZ_SECONDS seconds each (default 60; scripts/fuzz.sh);
#   5. the Debian package made from the everyday build (build/), checked by lintian.
# Run it before handing in a change; .ci/run runs it with 30 seconds per fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test

bash scripts/check-format.sh
bash scripts/clang-tidy.sh

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan --parallel "$(nproc)"

bash scripts/fuzz.sh "${TFG_FUZZ_SECONDS:-60}"

cmake --preset dev >/dev/null
bash scripts/lintian.sh build

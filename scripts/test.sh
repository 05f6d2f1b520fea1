#!/usr/bin/env bash
# Installs what is missing, builds the programs and the tests once (the "dev" preset, in build/,
# the same build that scripts/run.sh starts from), and runs the whole suite in parallel. CTest's
# summary ends the output. The deeper checks (sanitizers, fuzzing, formatting, the package's
# lint) are scripts/deep-check.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
cmake --preset dev >/dev/null
cmake --build --preset dev
exec ctest --preset dev --parallel "$(nproc)"

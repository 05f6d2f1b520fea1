#!/usr/bin/env bash
# Builds the Windows version (scripts/windows/build.sh) and runs its whole test suite under wine:
# in a fresh wine prefix, made once before the tests run in parallel, and with the window tests
# on a virtual display (Xvfb), since under wine only the windows platform plugin lets a shown
# window's event loop end. CTest's summary ends the output.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/windows/build.sh

work=$(mktemp -d /tmp/tfg-wine.XXXXXX)
export TFG_WINEPREFIX=$work/prefix
cleanup() {
    WINEPREFIX=$TFG_WINEPREFIX wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
bash scripts/windows/wine-run.sh cmd /c exit >/dev/null 2>&1 || true
WINEPREFIX=$TFG_WINEPREFIX wineserver -w

status=0
# Wine now and then leaves a program waiting at its start, with no processor time, for up to
# five minutes (seen: quick tests ending after 90 s and 299 s), or for longer: a test that runs
# out of its ten minutes is run once more, and only then counts as failed.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset windows --parallel "$(nproc)" --timeout 600 \
    --repeat after-timeout:2 || status=$?
exit "$status"

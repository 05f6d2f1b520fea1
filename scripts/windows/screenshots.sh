#!/usr/bin/env bash
# Makes the pictures of the Windows version's main window and About box for docs/: the windows
# program of the Windows build under wine, on a virtual X display (Xvfb at 96 dots per inch, no
# window manager, so no title bars), in the fonts wine has. Builds what is missing first.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/windows/build.sh >/dev/null
work=$(mktemp -d /tmp/tfg-shots.XXXXXX)
export TFG_WINEPREFIX=$work/prefix
trap 'WINEPREFIX=$TFG_WINEPREFIX wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/pictures" docs
QT_QPA_PLATFORM=windows xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
    bash scripts/windows/wine-run.sh build-windows/tests/tagfilegen-screenshots.exe "$work/pictures"
cp "$work/pictures/main-window.png" docs/main-window-windows.png
cp "$work/pictures/about-box.png" docs/about-box-windows.png
echo "docs/main-window-windows.png, docs/about-box-windows.png"

#!/usr/bin/env bash
# Makes the pictures of the main window, the About box and the grid window with a check's findings that the
# README shows: the windows on a virtual X display (Xvfb at 96 dots per inch, no window manager,
# so no title bars), in the fonts that the install script brings, saved in docs/. An argument
# names a font family to lay the forms out in instead, such as "DejaVu Sans"; those pictures
# carry it in their names.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
cmake --preset dev >/dev/null
cmake --build build --target tagfilegen-screenshots
mkdir -p docs
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" build/tests/tagfilegen-screenshots docs "$@"

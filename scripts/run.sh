#!/usr/bin/env bash
# Installs what is missing, builds what it starts (the window, the batch tool and the default
# values workbook that ships) in the build that scripts/test.sh uses too, and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target tagfilegen-gui tagfilegen default_values_workbook
exec build/bin/tagfilegen-gui

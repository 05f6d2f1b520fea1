#!/usr/bin/env bash
# Fails when a C++ source or header of the tree differs from what clang-format (Debian's, as
# scripts/install-deps.sh --test installs it) makes of it; lists the files that differ.
#   bash scripts/check-format.sh          check
#   bash scripts/check-format.sh --fix    reformat them in place
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.h.in')
if [[ "${1:-}" == "--fix" ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi
differing=()
for f in "${files[@]}"; do
    clang-format "$f" | cmp -s - "$f" || differing+=("$f")
done
if ((${#differing[@]})); then
    echo "Not formatted as .clang-format says (bash scripts/check-format.sh --fix):"
    printf '  %s\n' "${differing[@]}"
    exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format says"

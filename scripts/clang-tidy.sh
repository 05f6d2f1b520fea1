#!/usr/bin/env bash
# clang-tidy (Debian's, 14, as scripts/install-deps.sh --test installs it) over every source file
# of src/ with the checks of .clang-tidy, which lists them and says why each was chosen. It reads
# the compile database of the everyday build (build/compile_commands.json, written when the "dev"
# preset configures). Any finding fails.
#   bash scripts/clang-tidy.sh            every source file of src/
#   bash scripts/clang-tidy.sh FILE...    those files only
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
files=("$@")
# Every file that the Linux build compiles: the Windows forms of the platform layer are the cross
# build's alone.
((${#files[@]})) || mapfile -t files < <(git ls-files -- 'src/*.cpp' | while read -r file; do
    grep -qF "\"file\": \"$PWD/$file\"" build/compile_commands.json && echo "$file"
done)
# clang-tidy counts on standard error the warnings of system headers that it does not show.
if printf '%s\0' "${files[@]}" |
    xargs -0 -n 4 -P "$(nproc)" clang-tidy -p build --quiet 2> >(grep -Ev '^[0-9]+ warnings? generated\.$' >&2); then
    echo "clang-tidy: no findings in ${#files[@]} source files"
else
    echo "clang-tidy: findings above (the checks are listed in .clang-tidy)"
    exit 1
fi

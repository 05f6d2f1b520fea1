#!/usr/bin/env bash
# Checks the Debian package with lintian: builds the programs and the package from the build
# folder (default build/) into <build>/package/, then fails on any error or warning lintian
# reports, except for the tags accepted below.
#
#   bash scripts/lintian.sh [BUILD_DIR]
set -euo pipefail

build=${1:-build}
[[ -f $build/CPackConfig.cmake ]] || { echo "lintian.sh: $build is no configured build folder" >&2; exit 2; }
command -v lintian >/dev/null || { echo "lintian.sh: lintian is missing (bash scripts/install-deps.sh --test)" >&2; exit 2; }

# Tags we accept, each with the reason:
accepted=(
    # The package is made by cpack from the project's own build, not from a Debian source
    # package: there is no debian/changelog to ship. The version is the program's own.
    no-changelog
    # The project states no licence yet, so there is no copyright text to ship; the maker adds
    # share/doc/tagfilegen/copyright (and drops this tag) when it does.
    no-copyright-file
    # Informational. The hardening flags are those of the project's build (Debian's compiler
    # defaults: PIE, stack protector, relro), not the extra ones dpkg-buildflags would add
    # (-z now, _FORTIFY_SOURCE); choosing the flags is the build presets' business.
    hardening-no-bindnow
    hardening-no-fortify-functions
    # Informational. cpack strips the programs with a plain strip, which keeps the compiler's
    # .comment section (a few hundred bytes).
    binary-has-unneeded-section
)

cmake --build "$build"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B package)
shopt -s nullglob
debs=("$build"/package/*.deb)
((${#debs[@]} == 1)) || { echo "lintian.sh: expected one package in $build/package" >&2; exit 1; }

suppress=$(IFS=,; echo "${accepted[*]}")
lintian --display-info --fail-on error,warning --suppress-tags "$suppress" "${debs[0]}"
echo "lintian: ${debs[0]} passed (accepted: ${accepted[*]})"

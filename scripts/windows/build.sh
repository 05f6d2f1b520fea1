#!/usr/bin/env bash
# Builds the Windows version on Debian 12, as root: installs the Debian packages it needs, makes
# sure the MinGW-w64 libraries are in /opt/tfg-mingw (unpacked from ../shared/toolchains/mingw
# beside the clone when it is there, else built by scripts/windows/toolchain.sh, about 40
# minutes), builds the tools that run while building for this machine (in build/, the "dev"
# preset's folder), then cross-builds the programs and the tests ("windows" preset,
# build-windows/), and last makes from the installed folder:
#   build-windows/dist/tagfilegen-<version>/             the folder that runs on 64-bit Windows 10 and 11
#   build-windows/dist/tagfilegen-<version>-windows.zip  the same folder, portable
#   build-windows/dist/tagfilegen-<version>-setup.exe    the installer
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
mingw=/opt/tfg-mingw

# The Linux build's packages (for the build's own tools) and the Windows version's.
bash scripts/install-deps.sh --windows

# Each library leaves a stamp once it is installed: all of them, or the libraries are not complete.
complete=true
# A library whose recipe changed since the prepared copy was made has a stamp of a new name
# (libxlsxwriter-2): the copy is unpacked, and toolchain.sh then builds only that library again.
for library in zlib libffi pcre2 glib libxml2 libgsf libxlsxwriter-2 googletest mbedtls open62541 qt; do
    [[ -f $mingw/.stamp-$library ]] || complete=false
done
if [[ $complete == false || ! -f $mingw/toolchain.cmake ]]; then
    shared=$root/../shared/toolchains/mingw/tfg-mingw.tar.xz
    if [[ -f $shared && ! -f $mingw/.stamp-qt ]]; then
        echo "Unpacking the MinGW-w64 libraries from $shared"
        tar xf "$shared" -C /
    fi
    bash scripts/windows/toolchain.sh "$mingw"
fi

# The tools that run while building, for this machine.
cmake --preset dev >/dev/null
cmake --build --preset dev --target make_defaults_workbook make_windows_icon

cmake --preset windows >/dev/null
cmake --build --preset windows

version=$(sed -n 's/^project(TagFileGenerator VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist=build-windows/dist
folder=$dist/tagfilegen-$version
rm -rf "$dist"
cmake --install build-windows --prefix "$folder" >/dev/null
# Debugging symbols make up most of the libraries' size; a user's copy does without them.
find "$folder" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
(cd "$dist" && zip -qr9 "tagfilegen-$version-windows.zip" "tagfilegen-$version")

# The uninstaller removes what the installer put there, file by file, and the folders they were
# in, deepest first, each only when it is empty.
list=build-windows/packaging/windows/uninstall-files.nsh
(
    cd "$folder"
    find . -type f | sed 's,^\./,,' | sort | while read -r f; do printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"; done
    find . -mindepth 1 -type d | sed 's,^\./,,' | sort -r | while read -r d; do printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"; done
) > "$list"
size_kb=$(du -sk "$folder" | cut -f1)
makensis -V2 -DSTAGING="$(realpath "$folder")" -DUNINSTALL_LIST="$(realpath "$list")" -DSIZE_KB="$size_kb" \
    -DOUTFILE="$(realpath "$dist")/tagfilegen-$version-setup.exe" build-windows/packaging/windows/installer.nsi
echo "Windows version in $dist: the folder, tagfilegen-$version-windows.zip and tagfilegen-$version-setup.exe"

#!/usr/bin/env bash
# Builds libxlsxwriter 1.1.4, the .xlsx writer's library (BSD-2-Clause), for this machine from
# Debian 12's own source package, static, into PREFIX (default /opt/tfg-linux), where the build
# finds it. Debian's binary package writes every number with 16 significant digits, which
# changes some (0.30000000000000004 becomes 0.3); built with its dtoa option, as the Windows
# build's library is, it writes the shortest text that reads back as the number. Its own copy of
# minizip is used, on Debian's zlib; linked statically, the programs and their Debian package
# need no more than zlib. Once per prefix (a stamp); about 20 seconds on two cores.
#
#   bash scripts/linux/libxlsxwriter.sh [PREFIX]
#
# The source tarball is taken from TFG_LIBXLSXWRITER_TARBALL, or else downloaded with apt-get
# source from a bookworm deb-src line (private apt lists; the machine's own are left alone); its
# checksum is the one in Debian's .dsc either way.
set -euo pipefail
P=${1:-/opt/tfg-linux}
version=1.1.4
sha256=b379eb35fdd9c653ebe72485b9c992f612c7ea66f732784457997d6e782f619b
stamp=$P/.stamp-libxlsxwriter-$version
[[ -f $stamp ]] && exit 0

W=$(mktemp -d /tmp/tfg-libxlsxwriter.XXXXXX)
trap 'rm -rf "$W"' EXIT
tarball=${TFG_LIBXLSXWRITER_TARBALL:-}
if [[ -z $tarball ]]; then
    echo "Downloading libxlsxwriter $version's source from Debian bookworm"
    mkdir -p "$W/lists/partial" "$W/dl"
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [[ -n $uri ]] || uri=$(awk '/^deb / {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    [[ -n $uri ]] || uri=http://deb.debian.org/debian
    echo "deb-src $uri bookworm main" >"$W/src.list"
    apt_src=(-o Dir::Etc::SourceList="$W/src.list" -o Dir::Etc::SourceParts=/dev/null -o Dir::State::Lists="$W/lists"
             -o APT::Sandbox::User=root)
    apt-get "${apt_src[@]}" update -qq
    (cd "$W/dl" && apt-get "${apt_src[@]}" source --download-only -qq "libxlsxwriter=$version-2" >/dev/null)
    tarball=$(ls "$W"/dl/libxlsxwriter_"$version".orig.tar.* 2>/dev/null | head -1 || true)
    [[ -n $tarball ]] || { echo "libxlsxwriter $version's source could not be downloaded" >&2; exit 1; }
fi
echo "$sha256  $tarball" | sha256sum -c --quiet - || { echo "$tarball: not the checksum of Debian's .dsc" >&2; exit 1; }

tar -xf "$tarball" -C "$W"
src=$(find "$W" -maxdepth 1 -type d -name 'libxlsxwriter*' | head -1)
cmake -S "$src" -B "$W/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" \
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF \
    -DUSE_SYSTEM_MINIZIP=OFF -DUSE_DTOA_LIBRARY=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
    >"$W/configure.log" 2>&1 || { cat "$W/configure.log" >&2; exit 1; }
cmake --build "$W/build" -j"${TFG_JOBS:-$(nproc)}" >"$W/build.log" 2>&1 || { tail -50 "$W/build.log" >&2; exit 1; }
cmake --install "$W/build" >/dev/null
touch "$stamp"
echo "libxlsxwriter $version in $P"

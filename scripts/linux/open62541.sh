#!/usr/bin/env bash
# Builds open62541 1.4.11.1, the OPC UA client library (MPL-2.0), for this machine from Debian 13's
# source package, as a static library, against Debian 12's mbedTLS (libmbedtls-dev), into PREFIX (default
# /opt/tfg-linux), where the build finds it. Debian 12 does not ship the library. Once per prefix
# (a stamp); about 30 seconds on two cores.
#
#   bash scripts/linux/open62541.sh [PREFIX]
#   bash scripts/linux/open62541.sh --fetch FOLDER    only puts the checked source tarball into FOLDER
#                                                     (the Windows toolchain's recipe builds from it)
#
# The source tarball is taken from TFG_OPEN62541_TARBALL, or ../shared/toolchains/mingw/sources/ beside
# the clone, or else downloaded with apt-get source from a trixie deb-src line (private apt lists,
# the machine's own are left alone); its checksum is the one in Debian's .dsc either way.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
fetch_only=""
if [[ "${1:-}" == "--fetch" ]]; then fetch_only=$2; set -- ; fi
P=${1:-/opt/tfg-linux}
version=1.4.11.1
sha256=2979c0f09b766fd6470bdf06c8500c90ed51327aae1c22af132641a44178b722
stamp=$P/.stamp-open62541-$version-mbedtls-shared
[[ -z $fetch_only && -f $stamp ]] && exit 0

W=$(mktemp -d /tmp/tfg-open62541.XXXXXX)
trap 'rm -rf "$W"' EXIT
tarball=${TFG_OPEN62541_TARBALL:-}
if [[ -z $tarball ]]; then
    for f in "$root/../shared/toolchains/mingw/sources/open62541_$version.orig.tar.gz"; do
        [[ -f $f ]] && tarball=$f
    done
fi
if [[ -z $tarball ]]; then
    echo "Downloading open62541 $version's source from Debian trixie"
    mkdir -p "$W/lists/partial" "$W/dl"
    echo "deb-src http://deb.debian.org/debian trixie main" >"$W/src.list"
    apt_src=(-o Dir::Etc::SourceList="$W/src.list" -o Dir::Etc::SourceParts=/dev/null -o Dir::State::Lists="$W/lists")
    apt-get "${apt_src[@]}" update -qq
    # Only the main tarball: a client built with the reduced namespace zero needs neither the
    # full nodeset nor Debian's patches (the mirror answers 404 for both).
    uri=$(apt-get "${apt_src[@]}" source --print-uris open62541 2>/dev/null | grep -o "'[^']*_$version.orig.tar.gz'" | tr -d "'")
    [[ -n $uri ]] && curl -fsSL -o "$W/dl/open62541_$version.orig.tar.gz" "$uri"
    tarball=$(ls "$W"/dl/open62541_"$version".orig.tar.gz 2>/dev/null || true)
    [[ -n $tarball ]] || { echo "open62541 $version's source could not be downloaded" >&2; exit 1; }
fi
echo "$sha256  $tarball" | sha256sum -c --quiet - || { echo "$tarball: not the checksum of Debian's .dsc" >&2; exit 1; }
if [[ -n $fetch_only ]]; then
    mkdir -p "$fetch_only" && cp "$tarball" "$fetch_only/open62541_$version.orig.tar.gz"
    exit 0
fi

tar -xzf "$tarball" -C "$W"
# mbedTLS is Debian's shared library (the package depends on it, as Debian wants a library it
# ships used, not copied in); open62541, which it does not ship, is linked in.
src=$(find "$W" -maxdepth 1 -type d -name 'open62541*' | head -1)
cmake -S "$src" -B "$W/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF -DUA_ENABLE_ENCRYPTION=MBEDTLS \
    -DUA_NAMESPACE_ZERO=REDUCED -DUA_BUILD_EXAMPLES=OFF -DUA_BUILD_UNIT_TESTS=OFF -DUA_ENABLE_AMALGAMATION=OFF \
    -DUA_FORCE_WERROR=OFF -DUA_ENABLE_PUBSUB=OFF -DUA_ENABLE_PUBSUB_INFORMATIONMODEL=OFF -DUA_ENABLE_HISTORIZING=OFF \
    -DOPEN62541_VERSION="v$version" >"$W/configure.log" 2>&1 ||
    { cat "$W/configure.log" >&2; exit 1; }
cmake --build "$W/build" -j"${TFG_JOBS:-$(nproc)}" >"$W/build.log" 2>&1 || { tail -50 "$W/build.log" >&2; exit 1; }
cmake --install "$W/build" >/dev/null
touch "$stamp"
echo "open62541 $version in $P"

#!/usr/bin/env bash
# Builds the libraries the Windows (x86_64, MinGW-w64) build links, from source, on Debian 12, into
# PREFIX (default /opt/tfg-mingw), where scripts/windows/build.sh and the "windows" preset find them: zlib, libffi, pcre2, GLib (with
# the libintl stand-in proxy-libintl),
# libxml2, libgsf, libxlsxwriter, GoogleTest 1.12.1 (static), mbedTLS 2.28.3 and open62541 1.4.11.1 (both
# static, for OPC UA) and Qt 6.4.2 (Core, Gui, Widgets, Test; the windows platform plugin and
# styles). Sources: Debian's source packages of bookworm (the versions the Linux build uses), and for libgsf
# and the libintl stand-in the copies in toolchain-sources/ beside this script (Debian's mirror lacks
# libgsf's tarball); open62541, which bookworm lacks, is Debian trixie's source package, fetched and
# checked by scripts/linux/open62541.sh. scripts/windows/build.sh runs it where no prepared copy of the libraries is at hand.
#
#   bash scripts/windows/toolchain.sh [PREFIX]    about 40 minutes on two cores; each library once (stamps in PREFIX)
#
# Needs: g++-mingw-w64-x86-64-posix, mingw-w64-tools, meson, ninja-build, cmake, autoconf, automake, libtool,
# gtk-doc-tools, autopoint, gettext, pkgconf, and the host Qt 6.4.2 (qt6-base-dev, qt6-base-dev-tools), which
# the cross build of Qt takes its tools from. Installs them with apt-get when missing.
set -euo pipefail
shopt -s inherit_errexit 2>/dev/null || true
here=$(cd "$(dirname "$0")" && pwd)
P=${1:-/opt/tfg-mingw}
W=${TFG_MINGW_WORK:-/tmp/tfg-mingw-work}
T=x86_64-w64-mingw32
mkdir -p "$P" "$W/src"
cd "$W"

need=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix ninja-build cmake pkgconf xz-utils)
# The autotools, meson and Qt's host tools only where a library that needs them is still to build
# (libxlsxwriter and GoogleTest build with CMake alone).
for l in zlib libffi pcre2 glib libxml2 libgsf qt; do
    [[ -f $P/.stamp-$l ]] && continue
    need+=(mingw-w64-tools meson autoconf automake libtool gtk-doc-tools autopoint gettext qt6-base-dev qt6-base-dev-tools)
    break
done
missing=()
for p in "${need[@]}"; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p"); done
if ((${#missing[@]})); then DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; fi

# Debian's source packages, without touching the machine's own apt lists.
apt_src=(-o Dir::Etc::SourceList="$W/src.list" -o Dir::Etc::SourceParts=/dev/null -o Dir::State::Lists="$W/lists")
fetch_sources() {  # fetch_sources PACKAGE...: those not fetched yet
    local p wanted=()
    for p in "$@"; do compgen -G "$W/src/${p}_*.dsc" >/dev/null || wanted+=("$p"); done
    ((${#wanted[@]})) || return 0
    mkdir -p "$W/lists/partial"
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [[ -n $uri ]] || uri=$(awk '/^deb / {print $2; exit}' /etc/apt/sources.list)
    echo "deb-src $uri bookworm main" > "$W/src.list"
    apt-get "${apt_src[@]}" update -q
    (cd "$W/src" && for p in "${wanted[@]}"; do apt-get "${apt_src[@]}" source --download-only "$p"; done)
}
unpack() {  # unpack PATTERN -> prints the folder
    local tarball="" f dir
    for f in "$W"/src/$1 "$here"/toolchain-sources/$1; do [[ -f $f ]] && { tarball=$f; break; }; done
    [[ -n $tarball ]] || { echo "no source tarball $1" >&2; return 1; }
    dir=$(tar tf "$tarball" | sed -n '1s,/.*,,p')
    [[ -d $W/$dir ]] || tar xf "$tarball" -C "$W"
    echo "$W/$dir"
}
done_() { [[ -f $P/.stamp-$1 ]]; }
mark() { touch "$P/.stamp-$1"; }

export PKG_CONFIG_LIBDIR=$P/lib/pkgconfig
export PKG_CONFIG_PATH=
cat > "$W/cross.txt" <<EOF
[binaries]
c = '$T-gcc-posix'
cpp = '$T-g++-posix'
ar = '$T-gcc-ar-posix'
strip = '$T-strip'
windres = '$T-windres'
pkgconfig = 'pkg-config'
[properties]
pkg_config_libdir = '$P/lib/pkgconfig'
[built-in options]
c_args = ['-I$P/include']
c_link_args = ['-L$P/lib']
cpp_args = ['-I$P/include']
cpp_link_args = ['-L$P/lib']
[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
cat > "$W/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $T-gcc-posix)
set(CMAKE_CXX_COMPILER $T-g++-posix)
set(CMAKE_RC_COMPILER $T-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$T $P)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
cp "$W/toolchain.cmake" "$P/toolchain.cmake"
cp "$W/cross.txt" "$P/meson-cross.txt"
conf=(--host=$T --prefix="$P" --enable-shared --disable-static CC=$T-gcc-posix CXX=$T-g++-posix
      CPPFLAGS="-I$P/include" LDFLAGS="-L$P/lib")

# The sources of the libraries still to build (library:source package).
sources=()
for l in zlib:zlib libffi:libffi pcre2:pcre2 glib:glib2.0 libxml2:libxml2 libxlsxwriter-2:libxlsxwriter mbedtls:mbedtls qt:qt6-base; do
    done_ "${l%%:*}" || sources+=("${l#*:}")
done
fetch_sources "${sources[@]}"
j=$(nproc)

if ! done_ zlib; then
    d=$(unpack 'zlib_*.orig.tar.*')
    if [[ ! -f $d/win32/zlib1.rc ]]; then   # Debian's tarball lacks win32/; the DLL gets a bare version resource
        mkdir -p "$d/win32"
        printf '1 VERSIONINFO\nFILEVERSION 1,2,13,0\nBEGIN\nEND\n' > "$d/win32/zlib1.rc"
    fi
    cmake -S "$d" -B "$W/b-zlib" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$W/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$P" -DINSTALL_PKGCONFIG_DIR="$P/lib/pkgconfig"
    cmake --build "$W/b-zlib"
    cmake --install "$W/b-zlib"
    cp "$P/lib/libzlib.dll.a" "$P/lib/libz.dll.a"   # zlib.pc and the autotools checks ask for -lz
    mark zlib
fi
if ! done_ libffi; then
    d=$(unpack 'libffi_*.orig.tar.*')
    mkdir -p "$W/b-libffi"
    (cd "$W/b-libffi"; "$d/configure" "${conf[@]}" --disable-docs; make -j"$j"; make install)
    mark libffi
fi
if ! done_ pcre2; then
    d=$(unpack 'pcre2_*.orig.tar.*')
    cmake -S "$d" -B "$W/b-pcre2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$W/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$P" -DBUILD_SHARED_LIBS=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
        -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF
    cmake --build "$W/b-pcre2"
    cmake --install "$W/b-pcre2"
    mark pcre2
fi
if ! done_ glib; then
    d=$(unpack 'glib2.0_*.orig.tar.xz')
    # GLib takes the libintl stand-in (proxy-libintl) as a subproject; give it our copy, as nothing is downloaded
    if [[ ! -d $d/subprojects/proxy-libintl ]]; then
        i=$(unpack 'proxy-libintl-*.tar.*')
        cp -r "$i" "$d/subprojects/proxy-libintl"
    fi
    meson setup "$W/b-glib" "$d" --cross-file "$W/cross.txt" --prefix="$P" --buildtype=release --wrap-mode=nodownload \
        --default-library=shared -Dtests=false -Dnls=disabled -Dlibmount=disabled -Dselinux=disabled \
        -Dxattr=false -Dman=false -Dgtk_doc=false -Dinstalled_tests=false
    ninja -C "$W/b-glib" install
    mark glib
fi
if ! done_ libxml2; then
    d=$(unpack 'libxml2_*.orig.tar.*')
    mkdir -p "$W/b-xml2"
    (cd "$W/b-xml2"; "$d/configure" "${conf[@]}" --without-python --without-lzma --without-iconv --without-icu \
        --with-zlib="$P"; make -j"$j"; make install)
    mark libxml2
fi
if ! done_ libgsf; then
    d=$(unpack 'libgsf-*.tar.*')
    if [[ ! -x $d/configure ]]; then (cd "$d"; NOCONFIGURE=1 ./autogen.sh); fi
    mkdir -p "$W/b-gsf"
    (cd "$W/b-gsf"; "$d/configure" "${conf[@]}" --without-gdk-pixbuf --without-bz2 --disable-introspection \
        --disable-gtk-doc --without-python --disable-nls; make -j"$j"; make install)
    mark libgsf
fi
# Numbers written exactly (its dtoa), and its printf the C runtime's: the one that MinGW's
# stdio would give it (its worksheet asks for POSIX) writes a file a character at a time, each
# under the file's lock, which took half the processor time of writing a 10,000-tag workbook.
# Its formats are %s, %d and %u only once numbers go through dtoa.
if ! done_ libxlsxwriter-2; then
    d=$(unpack 'libxlsxwriter_*.orig.tar.*')
    rm -rf "$W/b-xlsxwriter"
    cmake -S "$d" -B "$W/b-xlsxwriter" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$W/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$P" -DBUILD_SHARED_LIBS=ON -DZLIB_ROOT="$P" -DUSE_SYSTEM_MINIZIP=OFF -DUSE_DTOA_LIBRARY=ON \
        -DCMAKE_C_FLAGS=-D__USE_MINGW_ANSI_STDIO=0
    cmake --build "$W/b-xlsxwriter"
    cmake --install "$W/b-xlsxwriter"
    mark libxlsxwriter-2
fi
if ! done_ googletest; then   # the test framework, from Debian's googletest sources (/usr/src/googletest)
    [[ -d /usr/src/googletest ]] || DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends googletest
    cmake -S /usr/src/googletest -B "$W/b-gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$W/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" -DBUILD_GMOCK=ON -DBUILD_SHARED_LIBS=OFF
    cmake --build "$W/b-gtest"
    cmake --install "$W/b-gtest"
    mark googletest
fi
if ! done_ mbedtls; then     # TLS for OPC UA's secure channels (static), from Debian bookworm's source (2.28.3)
    d=$(unpack 'mbedtls_*.orig.tar.gz')
    cmake -S "$d" -B "$W/b-mbedtls" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$W/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$P" -DENABLE_PROGRAMS=OFF -DENABLE_TESTING=OFF -DUSE_SHARED_MBEDTLS_LIBRARY=OFF \
        -DUSE_STATIC_MBEDTLS_LIBRARY=ON
    cmake --build "$W/b-mbedtls"
    cmake --install "$W/b-mbedtls"
    mark mbedtls
fi
if ! done_ open62541; then   # the OPC UA client (static), from Debian trixie's source (1.4.11.1; not in bookworm)
    [[ -f $W/src/open62541_1.4.11.1.orig.tar.gz ]] || bash "$here/../linux/open62541.sh" --fetch "$W/src"
    d=$(unpack 'open62541_*.orig.tar.gz')
    cmake -S "$d" -B "$W/b-open62541" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$W/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$P" -DBUILD_SHARED_LIBS=OFF -DUA_ENABLE_ENCRYPTION=MBEDTLS -DUA_NAMESPACE_ZERO=REDUCED \
        -DUA_BUILD_EXAMPLES=OFF -DUA_ENABLE_SUBSCRIPTIONS=ON -DMBEDTLS_FOLDER_INCLUDE="$P/include" \
        -DMBEDTLS_FOLDER_LIBRARY="$P/lib"
    cmake --build "$W/b-open62541"
    cmake --install "$W/b-open62541"
    mark open62541
fi
if ! done_ qt; then
    d=$(unpack 'qt6-base_*.orig.tar.xz')
    cmake -G Ninja -S "$d" -B "$W/b-qt" -DCMAKE_TOOLCHAIN_FILE="$W/toolchain.cmake" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -dumpmachine)/cmake -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF \
        -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
        -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_xml=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF
    cmake --build "$W/b-qt" --parallel "$j"
    cmake --install "$W/b-qt"
    mark qt
fi
echo "MinGW-w64 libraries in $P (toolchain file: $P/toolchain.cmake, meson cross file: $P/meson-cross.txt)"

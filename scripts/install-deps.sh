#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing: those to build the programs with their tests
# (the one build that scripts/run.sh and scripts/test.sh share), and with --test also those that
# the tests, the benchmark and the deep checks need, with --windows those that the Windows
# version's build, tests and installer need.
set -euo pipefail

# qt6-svg-dev: the build draws the scalable icon with Qt's SVG writer. The fonts stand in for
# those the forms ask for: FreeSans for "MS Sans Serif" (the closest widths), Liberation Sans and
# Serif for "Arial" and "Times New Roman".
# libmbedtls-dev: the OPC UA client's security (Debian's shared library, under the client library
# that scripts/linux/open62541.sh builds below, static; curl fetches its source where no copy is at hand).
packages=(build-essential cmake ninja-build pkgconf qt6-base-dev qt6-svg-dev libgsf-1-dev
          zlib1g-dev libgtest-dev fonts-freefont-ttf fonts-liberation2 libmbedtls-dev curl ca-certificates)
# ISA-L reads a saved workbook back about three times as fast as zlib; Debian builds it for these
# processors, and the build uses zlib alone elsewhere.
case "$(dpkg --print-architecture)" in
    amd64 | arm64) packages+=(libisal-dev) ;;
esac
if [[ "${1:-}" == "--windows" ]]; then
    # The Windows version (scripts/windows/build.sh): the cross compiler, Qt's host tools (moc,
    # rcc and uic of the same Qt version), wine to run its tests, NSIS for the installer, zip
    # for the portable folder, Xvfb for wine's windows.
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev-tools
               wine wine64 nsis zip xvfb xauth xz-utils)
fi
if [[ "${1:-}" == "--test" ]]; then
    packages+=(python3 python3-xlrd python3-openpyxl libreoffice-calc-nogui locales
               clang libclang-rt-14-dev clang-format clang-tidy git
               # the manual page, the Debian package and its checks, the bash completion
               help2man dpkg-dev desktop-file-utils appstream lintian bash-completion
               # scripts/screenshots.sh
               xvfb xauth
               # the end-to-end test edits a TAG file with LibreOffice through a Python-UNO script
               python3-uno)
    # The OPC UA test server (node-opcua from npm): the machine's Node where it has one, else Debian's.
    command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# libxlsxwriter, built from Debian's source with its exact-number option into /opt/tfg-linux
# (Debian's binary package writes numbers with 16 significant digits); once, then a stamp.
bash "$(dirname "$0")/linux/libxlsxwriter.sh"

# The tests read numbers under a German locale, whose decimal point is a comma.
if [[ "${1:-}" == "--test" ]] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

# The OPC UA client library, which Debian 12 lacks: built once from Debian 13's source into
# /opt/tfg-linux (a stamp there).
bash "$(dirname "$0")/linux/open62541.sh"

# The tests' OPC UA server, as the lock file pins it (again only when the lock file changed).
if [[ "${1:-}" == "--test" ]]; then
    server=$(cd "$(dirname "$0")/../tests/opcua/server" && pwd)
    if ! cmp -s "$server/package-lock.json" "$server/node_modules/.package-lock.json.installed" 2>/dev/null; then
        (cd "$server" && npm ci --no-audit --no-fund --loglevel=error)
        cp "$server/package-lock.json" "$server/node_modules/.package-lock.json.installed"
    fi
fi

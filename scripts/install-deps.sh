#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing: those to build and run the programs, and
# with --test also those that the tests, the benchmark and the fuzzers need.
set -euo pipefail

packages=(build-essential cmake ninja-build pkgconf qt6-base-dev libxlsxwriter-dev libgsf-1-dev)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev
               python3 python3-xlrd python3-openpyxl libreoffice-calc-nogui locales
               clang libclang-rt-14-dev zlib1g-dev)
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

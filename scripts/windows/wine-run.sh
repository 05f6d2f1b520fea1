#!/usr/bin/env bash
# Runs a program of the Windows build under wine, as CTest and the build run them (the "windows"
# preset's CMAKE_CROSSCOMPILING_EMULATOR): the toolchain's DLLs and the MinGW runtime found
# through WINEPATH, Qt's plugins through QT_PLUGIN_PATH, wine's own chatter off.
#   wine-run.sh PROGRAM.exe ARGUMENTS...
# TFG_WINE_DLLS names a folder whose DLLs come before the toolchain's (the build's copies
# without debugging sections, build-windows/dlls, which the tests use).
# The wine prefix is TFG_WINEPREFIX when set (scripts/windows/test.sh makes a fresh one per run),
# else WINEPREFIX, else ~/.wine-tagfilegen.
set -euo pipefail
mingw=${TFG_MINGW_PREFIX:-/opt/tfg-mingw}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPREFIX=${TFG_WINEPREFIX:-${WINEPREFIX:-$HOME/.wine-tagfilegen}}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono, no Gecko; and no debugger: a program that crashes ends with its fault at once, where
# wine's debugger would start and wait for ever.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}
export WINEPATH="${TFG_WINE_DLLS:+$(windows_path "$TFG_WINE_DLLS");}$(windows_path "$mingw/bin");$(windows_path /usr/lib/gcc/x86_64-w64-mingw32/12-posix);$(windows_path /usr/x86_64-w64-mingw32/lib)"
export QT_PLUGIN_PATH="$(windows_path "$mingw/plugins")"
exec wine "$@"

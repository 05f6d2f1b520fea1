#!/usr/bin/env bash
# Makes the Debian package with cpack, takes it apart with dpkg-deb -x in a temporary folder and
# checks it as installed: its control fields, its exact file list, the icons' sizes, the batch
# tool run from the extracted tree against the workbook it ships, and the desktop entry and
# AppStream metadata by their validators.
#
#   PackageTest.sh BUILD_DIR APP_ID VERSION DEFAULTS_TABLE
set -uo pipefail

build=$(realpath "$1") id=$2 version=$3 table=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (bash scripts/install-deps.sh --test)" >&2; exit 1; }; }
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli python3; do need "$tool"; done

# --- The package --------------------------------------------------------------------------------
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
fi
shopt -s nullglob
debs=("$work"/out/*.deb)
((${#debs[@]} == 1)) || { echo "FAIL: expected one .deb, found: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
[[ $(basename "$deb") == "tagfilegen_${version}_$(dpkg --print-architecture).deb" ]] || fail "package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tagfilegen ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ -n $(field Section) ]] || fail "no Section"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
description=$(field Description)
[[ $(wc -l <<<"$description") -ge 2 ]] || fail "Description has no long text: $description"
depends=$(field Depends)
echo "Depends: $depends"
# The fonts package the windows ask for, and libraries that only dpkg-shlibdeps can have found.
for package in fonts-freefont-ttf fonts-liberation2 qt6-qpa-plugins libc6 libqt6core6 libqt6widgets6 libgsf-1-114; do
    [[ ", $depends" == *", $package"* ]] || fail "Depends lacks $package"
done
# libxlsxwriter is linked in (our build, which writes numbers exactly), so Debian's is not needed.
[[ ", $depends" != *", libxlsxwriter"* ]] || fail "Depends names libxlsxwriter, which the programs hold: $depends"

# --- The files ----------------------------------------------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root"
expected="./usr/bin/tagfilegen
./usr/bin/tagfilegen-gui
./usr/share/applications/$id.desktop
./usr/share/bash-completion/completions/tagfilegen
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/tagfilegen-gui.1.gz
./usr/share/man/man1/tagfilegen.1.gz
./usr/share/metainfo/$id.metainfo.xml
./usr/share/tagfilegen/TAG File Default Values.xls"
actual=$(cd "$root" && find . ! -type d | LC_ALL=C sort)
[[ $actual == "$expected" ]] || fail "file list differs:
$(diff <(echo "$expected") <(echo "$actual"))"
for program in tagfilegen tagfilegen-gui; do
    [[ -x $root/usr/bin/$program ]] || fail "$program is not executable"
done

# Each PNG holds the size its folder names.
for size in 48 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [[ -f $png ]] || continue
    got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$png")
    [[ $got == "${size}x${size}" ]] || fail "$id.png in ${size}x${size}: $got"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

man=$root/usr/share/man/man1/tagfilegen.1.gz
if [[ -f $man ]]; then
    page=$(zcat "$man")
    for section in '^\.SH OPTIONS' '^\.SH "EXIT STATUS"' '^\.SH EXAMPLES' '^\.SH FILES' 'separator' 'defaults' \
        '^\.SH "SETTING VALUES"'; do
        grep -q -e "$section" <<<"$page" || fail "tagfilegen.1 lacks $section"
    done
fi

# --- The desktop's validators ------------------------------------------------------------------
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q "^Icon=$id$" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry names another icon"

# --- The batch tool from the extracted tree -----------------------------------------------------
tool=$root/usr/bin/tagfilegen
[[ $("$tool" --version) == "tagfilegen $version" ]] || fail "--version: $("$tool" --version)"

mkdir -p "$work/plant" "$work/home" "$work/empty"
printf '[Tarvelo OPCTags List]\r\nFIC101\r\nTIC-2\r\n' >"$work/plant/OPCTagsList.INI"
# Nothing beside the program, no user's copy: only the shipped workbook can be read. The run
# starts in another folder: the current folder plays no part.
run() { (cd "$work/empty" && env HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_DATA_DIRS="$1" "$tool" "${@:2}"); }

for output in TAG.csv TAG.xlsx TAG.xls; do
    result=$(run "$root/usr/share" --separator . "$work/plant/OPCTagsList.INI" "$work/plant/$output" 2>&1)
    status=$?
    ((status == 0)) || fail "create $output: exit $status: $result"
    [[ $result == "TAG File Created successfully!"* ]] || fail "create $output: $result"
done
if [[ -f $work/plant/TAG.csv ]]; then
    # Row 1 the tags, then one row per parameter of the shipped table, in its order.
    csv=$(tr -d '\r' <"$work/plant/TAG.csv")
    [[ $(head -1 <<<"$csv") == "TAG,FIC101,TIC-2" ]] || fail "TAG.csv row 1: $(head -1 <<<"$csv")"
    [[ $(wc -l <<<"$csv") == 105 ]] || fail "TAG.csv has $(wc -l <<<"$csv") rows"
    [[ $(tail -n +2 <<<"$csv" | cut -d, -f1) == $(tail -n +2 "$table" | cut -f1 | tr -d '\r') ]] ||
        fail "TAG.csv's parameters are not the shipped table's"
fi
[[ $(head -c 2 "$work/plant/TAG.xlsx" 2>/dev/null) == PK ]] || fail "TAG.xlsx is no zip package"
[[ $(od -An -tx1 -N4 "$work/plant/TAG.xls" 2>/dev/null | tr -d ' ') == d0cf11e0 ]] || fail "TAG.xls is no compound file"

# Without the shipped folder in the data folders there is no workbook at all.
result=$(run "$work/empty" "$work/plant/OPCTagsList.INI" "$work/plant/none.csv" 2>&1)
status=$?
((status == 1)) || fail "no workbook: exit $status"
# The message names the places looked at, in the order tried: beside the program, the user's
# folder, the data folders.
expected=$'Default TAG File Absent!\nTAG File Default Values.xls\n'
expected+=$'\n'"$root/usr/bin/TAG File Default Values.xls"
expected+=$'\n'"$work/home/data/tagfilegen/TAG File Default Values.xls"
expected+=$'\n'"$work/empty/tagfilegen/TAG File Default Values.xls"
[[ $result == "$expected" ]] || fail "no workbook: $result"
[[ ! -e $work/plant/none.csv ]] || fail "no workbook: a file was written"

((failures == 0)) || { echo "$failures failure(s)" >&2; exit 1; }
echo "package test passed: $(basename "$deb")"

#!/usr/bin/env bash
# The installer of the Windows version as a user runs it, under wine in a prefix of its own: a
# silent install puts every file of the program's folder under Program Files, a Start menu entry
# and an uninstaller that "Apps and features" lists with the version and the maker; the installed
# batch tool, with no DLL found anywhere but beside it, makes a TAG file; a silent uninstall
# removes every file it put there and leaves the user's own copy of the default values alone.
#   WindowsInstallerTest.sh SETUP.EXE FOLDER VERSION
set -euo pipefail
setup=$1 folder=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d /tmp/tfg-installer-test.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH QT_PLUGIN_PATH
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
wine cmd /c exit >/dev/null 2>&1 || true  # makes the prefix
wineserver -w

unix() { winepath -u "$1" 2>/dev/null; }
programs=$(unix "$(wine cmd /c 'echo %ProgramW6432%' 2>/dev/null | tr -d '\r')")
appdata=$(unix "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')")
startmenu=$(unix "$(wine cmd /c 'echo %ProgramData%' 2>/dev/null | tr -d '\r')")"/Microsoft/Windows/Start Menu/Programs"
installed="$programs/TAG File Generator"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tagfilegen'

wine "$setup" /S
wineserver -w
[[ -d $installed ]] || fail "nothing installed in $installed"
while IFS= read -r file; do
    [[ -f "$installed/$file" ]] || fail "the installer did not put $file there"
    cmp -s "$folder/$file" "$installed/$file" || fail "$file differs from the build's"
done < <(cd "$folder" && find . -type f | sed 's,^\./,,')
[[ -f "$installed/uninstall.exe" ]] || fail "no uninstaller"
[[ -f "$startmenu/TARVELO TAG File Generator Utility.lnk" ]] || fail "no Start menu entry in $startmenu"
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
for value in "DisplayName.*TARVELO TAG File Generator Utility" "DisplayVersion.*$version" \
             "Publisher.*Morvane Solutions LLC" "UninstallString.*uninstall.exe" "DisplayIcon.*tagfilegen-gui.exe"; do
    grep -q "$value" <<<"$entry" || fail "the uninstall entry lacks $value: $entry"
done

# The installed batch tool, with nothing but its own folder to load DLLs from.
printf '[Tarvelo OPCTags List]\r\nFIC-101\r\nTIC-2\r\n' > "$work/OPCTagsList.INI"
make_tag_file() {
    timeout 180 wine "$installed/tagfilegen.exe" "$(winepath -w "$work/OPCTagsList.INI")" \
        "$(winepath -w "$work/TAG Süd 東.xlsx")" > "$work/out.txt" 2>&1
}
# Under wine a process now and then never gets past its start (one thread waiting, no processor
# time; seen once in CI, never again on the same build): a run that takes three minutes is made
# once more in a fresh wineserver. A hang of the program itself hangs again and fails.
status=0
make_tag_file || status=$?
if [[ $status == 124 ]]; then
    echo "the installed batch tool did not end within 3 minutes under wine; running it once more" >&2
    wineserver -k 2>/dev/null || true
    status=0
    make_tag_file || status=$?
fi
[[ $status == 0 ]] || fail "the installed batch tool failed (exit status $status): $(cat "$work/out.txt")"
[[ -s "$work/TAG Süd 東.xlsx" ]] || fail "the installed batch tool made no TAG file: $(cat "$work/out.txt")"
grep -q "TAG File Created successfully!" "$work/out.txt" || fail "no success text: $(cat "$work/out.txt")"
# The file named as Windows names it, drive and backslashes.
grep -qF "$(winepath -w "$work/TAG Süd 東.xlsx")" "$work/out.txt" || fail "the path not in Windows' form: $(cat "$work/out.txt")"

# The user's own copy of the default values, as the edit button makes it.
mkdir -p "$appdata/tagfilegen"
cp "$folder/TAG File Default Values.xls" "$appdata/tagfilegen/"

wine "$installed/uninstall.exe" /S
wineserver -w
[[ ! -e $installed ]] || fail "the uninstaller left: $(cd "$installed" && find . | head)"
[[ ! -e "$startmenu/TARVELO TAG File Generator Utility.lnk" ]] || fail "the Start menu entry stays"
if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstall entry stays"; fi
[[ -f "$appdata/tagfilegen/TAG File Default Values.xls" ]] || fail "the uninstaller removed the user's own defaults"
echo "installer test passed"

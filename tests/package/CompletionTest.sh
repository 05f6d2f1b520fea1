#!/usr/bin/env bash
# The batch tool's bash completion: its options are those of `tagfilegen --help`, the first file
# name is a tag list (.ini), the second a TAG file (.xlsx, .xls, .xlr or .csv), --defaults takes
# an .xls workbook, --check a TAG file and then only a tag list, --set two TAG files and no file
# for its value or that of --tags, --browse one tag list and no file for a URL, and option values
# are skipped when file names are counted.
#
#   CompletionTest.sh COMPLETION_SCRIPT TAGFILEGEN
set -uo pipefail

script=$(realpath "$1") tool=$(realpath "$2")
framework=/usr/share/bash-completion/bash_completion
[[ -r $framework ]] || { echo "FAIL: bash-completion is missing (bash scripts/install-deps.sh --test)" >&2; exit 1; }
# shellcheck source=/dev/null
source "$framework"
# shellcheck source=/dev/null
source "$script"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir folder
touch plant.ini OTHER.INI notes.txt new.xlsx old.xls report.xlr list.csv book.xlsm

# Completes the line (the word being completed is the last, possibly empty) and prints the
# candidates sorted, space-separated.
complete_line() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tagfilegen tagfilegen "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

# The long options of the tool's own help, in the completion's order-free form.
help_options=$("$tool" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')

failures=0
check() {
    local name=$1 line=$2 expected=$3 got
    got=$(complete_line "$line")
    [[ $got == "$expected" ]] || { echo "FAIL: $name: '$line' gives '$got', expected '$expected'" >&2; failures=$((failures + 1)); }
}

check "options are those of --help" "tagfilegen -" "$help_options"
check "options by their start" "tagfilegen --se" "--security --separator --server --set"
check "the tag list" "tagfilegen " "OTHER.INI folder plant.ini"
check "the TAG file" "tagfilegen plant.ini " "folder list.csv new.xlsx old.xls report.xlr"
check "the TAG file after options and their values" "tagfilegen -s . --defaults old.xls plant.ini " \
    "folder list.csv new.xlsx old.xls report.xlr"
check "the tag list after a separator value that looks like a file" "tagfilegen --separator plant.ini " \
    "OTHER.INI folder plant.ini"
check "nothing after both file names" "tagfilegen plant.ini new.xlsx " ""
check "the defaults workbook" "tagfilegen --defaults " "folder old.xls"
check "no file name as a separator" "tagfilegen -s " ""
check "nothing after --version" "tagfilegen --version " ""
check "the TAG file to check" "tagfilegen --check " "folder list.csv new.xlsx old.xls report.xlr"
check "the tag list after the TAG file to check" "tagfilegen --check new.xlsx " "OTHER.INI folder plant.ini"
check "nothing after the tag list of a check" "tagfilegen --check new.xlsx --csv plant.ini " ""
check "no file name as a value to set" "tagfilegen --set " ""
check "no file name as a pattern of tags" "tagfilegen --set P=1 --tags " ""
check "the TAG file to set values in" "tagfilegen --set P=1 " "folder list.csv new.xlsx old.xls report.xlr"
check "the output after the TAG file to set values in" "tagfilegen --set=P=1 --tags F* new.xlsx " \
    "folder list.csv new.xlsx old.xls report.xlr"
check "nothing after both TAG files of --set" "tagfilegen --dry-run --set P=1 new.xlsx list.csv " ""
check "no file name as a server's URL" "tagfilegen --browse " ""
check "the tag list a walk writes" "tagfilegen --browse opc.tcp://gw:4840 --from Objects/Plant " "OTHER.INI folder plant.ini"
check "nothing after the tag list of a walk" "tagfilegen --browse opc.tcp://gw:4840 plant.ini " ""
check "the security modes" "tagfilegen --browse opc.tcp://gw:4840 --security Sign" "Sign SignAndEncrypt"
check "the tag list after a check against a server" "tagfilegen --check new.xlsx --server opc.tcp://gw:4840 --user op " \
    "OTHER.INI folder plant.ini"

((failures == 0)) || { echo "$failures failure(s)" >&2; exit 1; }
echo "completion test passed"

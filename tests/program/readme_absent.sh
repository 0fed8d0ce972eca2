#!/usr/bin/env bash
# README.md's "What Orvex does not include" against the program: each bold
# item of the list has its checks here (or, for what only the windows show,
# in the window tests named below), and every item checked here is in the
# list, so the list is mended when something changes.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
readme="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/README.md"
sysdir="$(dirname "$orvex")"
[ -f "$sysdir/isorvex.120" ] || fail "no system directory beside $orvex"

# The list's items, as the README has them.
items="$(sed -n '/^## What Orvex does not include$/,/^## /p' "$readme" | grep -o '^- \*\*[^*]*\*\*' |
    sed -e 's/^- \*\*//' -e 's/\*\*$//')"
[ -n "$items" ] || fail "README.md has no \"What Orvex does not include\" list"

# run LINES...: the lines through the console program; its output in out.txt.
run() {
    printf '%s\n' "$@" | "$orvex" -q >out.txt 2>err.txt
}

# shipped PATTERN: no file of that name in the system directory.
not_shipped() {
    local found
    found="$(find "$sysdir/base" "$sysdir/site" -name "$1" 2>/dev/null | head -3)"
    [ -z "$found" ] || fail "$1 ships after all: $found"
}

while IFS= read -r item; do
    case "$item" in
    "Help pages")
        not_shipped '*.qvhlp'
        not_shipped '*.hlp'
        run "help summarize" "chelp summarize"
        expect_in out.txt 'No entries found for search on "summarize".'
        expect_in out.txt "help for summarize not found"
        ;;
    "The library's menus")
        # The empty menus themselves: qt.MenusFixture.AFreshInstallHasNoLibraryMenus.
        not_shipped 'orvex12.mnu'
        ;;
    "The library's other dialogs")
        # The box a window shows for one: qt.DeDialogOwner.ToolsDialogsNotFoundAreReported.
        for d in sg__rename sg__workspace sem_estat sem_p lrtest gr_ed_axis gr_ed_legend; do
            not_shipped "$d.dlg"
        done
        for d in generate_dta replace_dta sort_dta; do
            [ -n "$(find "$sysdir/base" -name "$d.dlg")" ] || fail "$d.dlg does not ship"
        done
        run "_dialog show sem_estat"
        expect_in out.txt "r(601);"
        ;;
    "The library's graph commands")
        run "graph twoway scatter y x" "scatter y x" "graph save a" "graph use a"
        [ "$(grep -c '^unrecognized command:  \(graph\|scatter\)$' out.txt)" = 4 ] ||
            fail "the library's graph commands answer otherwise: $(cat out.txt)"
        ;;
    "The SEM model")
        not_shipped 'sembuilder.ado'
        run "sembuilder" 'vima: qv_global("model", findexternal("sg__global") == NULL ? "none" : "there")' \
            'display "model: $model"'
        expect_in out.txt "unrecognized command:  sembuilder"
        expect_in out.txt "model: none"
        ;;
    *)
        fail "README.md lists \"$item\", which this test does not check"
        ;;
    esac
done <<<"$items"

for want in "Help pages" "The library's menus" "The library's other dialogs" "The library's graph commands" \
    "The SEM model"; do
    grep -qxF "$want" <<<"$items" || fail "README.md no longer lists \"$want\"; mend this test with it"
done
finish

* The stypop command: style lists built from the files of a folder on the
* ado-path, clearing them, and where the file of one style lives
set obs 1
program stypop_rc
    gettoken code 0 : 0
    capture stypop `0'
    if _rc != `code' {
        di as error `"stypop `0': `=_rc' where `code' was expected"'
        exit 9
    }
end
program write_file
    args name text
    tempname h
    file open `h' using `"`name'"', write text replace
    if `"`text'"' != "" file write `h' `"`text'"' _n
    file close `h'
end

* a folder of style files, first on the ado-path
mkdir styles
mkdir styles/style
local d `"`c(pwd)'/styles"'
global S_ADO `"`d';BASE"'
write_file "`d'/null.class" "class null {"
file open h using "`d'/null.class", write text append
file write h "}" _n
file close h
write_file "`d'/color-red.style" "sequence 5"
write_file "`d'/color-navy.style" ""
write_file "`d'/color-navy.style.bak" "sequence 1"
write_file "`d'/color-b.style" "sequence 7"
write_file "`d'/style/color-a.style" "sequence 7"
write_file "`d'/color-p#.style" "sequence 100"
write_file "`d'/color-p3.style" "sequence 1"
write_file "`d'/color-teal.style" `"label "Blue green""'
write_file "`d'/colorx-other.style" "sequence 1"

* red (5), a and b (7, by name), p1 to p15 (100 to 114), then navy and teal (none)
stypop populate __STYLES color
assert `.__STYLES.color.arrnels' == 20
local want red a b p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 p11 p12 p13 p14 p15 navy teal
forvalues i = 1/20 {
    assert "`.__STYLES.color[`i']'" == "`: word `i' of `want''"
}
assert "`.__STYLES_LABEL.color[1]'" == "Red"
assert "`.__STYLES_LABEL.color[4]'" == "P1"
assert "`.__STYLES_LABEL.color[20]'" == "Blue green"

* a list is built once: new files count only after it is cleared
write_file "`d'/color-aqua.style" "sequence 1"
stypop pop __STYLES color
assert `.__STYLES.color.arrnels' == 20
stypop_rc 0 clear __STYLES
capture confirm existence `.__STYLES.color.arrnels'
assert _rc
stypop populat __STYLES color
assert "`.__STYLES.color[1]'" == "aqua"
stypop_rc 0 clear no_such_list

* another suffix, another list; a name of 30 characters gets a twin of 26 and _LABEL
write_file "`d'/scheme-s2.scheme" ""
stypop populate abcdefghijklmnopqrstuvwxyz0123 scheme .scheme
assert "`.abcdefghijklmnopqrstuvwxyz0123.scheme[1]'" == "s2"
assert "`.abcdefghijklmnopqrstuvwxyz_LABEL.scheme[1]'" == "S2"

* words: abbreviations, missing, over-long and extra arguments
stypop_rc 198 po __STYLES color
stypop_rc 198
stypop_rc 198 populate __STYLES
stypop_rc 198 populate __STYLES color .style extra
stypop_rc 198 populate abcdefghijklmnopqrstuvwxyz0123456 color
stypop_rc 198 clear
stypop_rc 198 clear __STYLES extra
stypop_rc 198 stylefile color
stypop_rc 198 Populate __STYLES color

* where a style's file lives
mkdir base
mkdir base/style
mkdir personal
write_file "`c(pwd)'/base/style/color-only.style" ""
sysdir set BASE `"`c(pwd)'/base"'
sysdir set PERSONAL `"`c(pwd)'/personal"'
stypop stylefile color only
assert r(exists) == 1 & r(updateable) == 0
assert `"`r(filename)'"' == `"`c(pwd)'/base/style/color-only.style"'
write_file "`c(pwd)'/personal/color-mine.style" ""
stypop stylefile color mine
assert r(exists) == 1 & r(updateable) == 1
assert `"`r(filename)'"' == `"`c(pwd)'/personal/color-mine.style"'
stypop stylefile color none
assert r(exists) == 0 & r(updateable) == 1
assert `"`r(filename)'"' == `"`c(pwd)'/personal/color-none.style"'

* A backquote and an apostrophe around a list of quoted strings keep the
* strings with their quotes: `"a.dta" "b.dta"' is the list "a.dta" "b.dta",
* not the text a.dta" "b.dta between one compound pair.
clear
set obs 1
local first : word 1 of `"a.dta" "b.dta"'
assert "`first'" == "a.dta"
local last : word 2 of `"a.dta" "b.dta"'
assert "`last'" == "b.dta"
local n : word count `"a.dta" "b.dta"'
assert `n' == 2
local n : word count `"x" "y" "z w"'
assert `n' == 3

local L `"a.dta" "b.dta"'
local len : length local L
assert `len' == 15
assert `"`L'"' == `""a.dta" "b.dta""'
global G `"a.dta" "b.dta"'
local len : length global G
assert `len' == 15
assert `"$G"' == `"`L'"'

foreach m in "local L" "global G" {
    local got
    foreach f of `m' {
        local got `"`got'[`f']"'
    }
    assert `"`got'"' == "[a.dta][b.dta]"
}

* Texts whose compound pair holds a whole text lose just that pair.
local v `"x"'
assert `"`v'"' == "x"
local v `"a "b" c"'
local len : length local v
assert `len' == 7
local v `""a.dta" "b.dta""'
local len : length local v
assert `len' == 15
local v `"say "hi"'
assert `"`v'"' == `"say "hi"'
local v `"x" and "y"'
assert `"`v'"' == `"x" and "y"'
local n : word count `"a "b c" d"'
assert `n' == 3

* A value in compound quotes loses the backquote and double quote before it
* and the double quote and apostrophe after it, whatever lies between:
* simple quotes inside are the value's own.
clear
set obs 1

* The stored texts, by their lengths and by display (the smallest lines).
local a `"x" "y"'
local n : length local a
assert `n' == 5
display `"[`a']"'
local b `"f(" ")"'
display `"[`b']"'
assert `"`b'"' == "f(" + char(34) + " " + char(34) + ")"
global G `"x" "y"'
local n : length global G
assert `n' == 5
assert `"$G"' == `"`a'"'
local v `"a" "b""'
local n : length local v
assert `n' == 6
local v `"x"'
assert `"`v'"' == "x"
local v `"  x "'
assert `"`v'"' == "  x "
local v `"a "b" c"'
assert `"`v'"' == "a " + char(34) + "b" + char(34) + " c"
local v `"x" and "y"'
local n : length local v
assert `n' == 9
local v `"""'
assert `"`v'"' == char(34)
capture local v `"'
assert _rc == 198
capture local v `"x"
assert _rc == 198

* A list of quoted strings needs a pair of simple quotes of its own around
* each string, inside the compound quotes.
local L `""a.dta" "b.dta""'
local n : length local L
assert `n' == 15
local got
foreach f of local L {
    local got `"`got'[`f']"'
}
assert `"`got'"' == "[a.dta][b.dta]"
local got
foreach f in `"x" "y"' `"f(" ")"' {
    local got `"`got'[`f']"'
}
assert `"`got'"' == "[x" + char(34) + " " + char(34) + "y][f(" + char(34) + " " + char(34) + ")]"

* The extended functions over such values.
local w : word count `"x" "y"'
assert `w' == 1
local w : word 1 of `"`a'"'
assert `"`w'"' == `"`a'"'
local w : word count `L'
assert `w' == 2
local w : word 2 of `L'
assert "`w'" == "b.dta"
local s : subinstr local a `"" ""' "|"
assert "`s'" == "x|y"
local s : subinstr local b "(" "<", all
assert `"`s'"' == `"f<" ")"'
local s : subinstr local L `"" ""' ","
assert `"`s'"' == `""a.dta,b.dta""'
local k : list sizeof L
assert `k' == 2
local k : list clean L
assert "`k'" == "a.dta b.dta"
local k : list posof "b.dta" in L
assert `k' == 2
local k : list sizeof a
assert `k' == 2
local d : display `"x" "y"'
assert `"`d'"' == `"`a'"'

* tokenize reads the value as one word, with its quoted blank inside.
tokenize `"`a'"'
assert `"`1'"' == `"`a'"'
assert "`2'" == ""
tokenize `a'
assert `"`1'"' == `"`a'"'
tokenize `"`b'"', parse("()")
assert "`1'" == "f"
assert "`2'" == "("
assert `"`3'"' == " "
assert "`4'" == ")"

* tostring varlist, replace: numbers become their strings in the variable's
* place, missing values ".", labels kept; strings and values that would not
* read back are left alone.
clear
set obs 3
generate a = 1
generate x = _n * 10 in 1/2
replace x = .a in 3
generate long big = 123456789
generate half = 0.1
generate str3 s = "abc"
label variable x "the x"
tostring x big s, replace
confirm string variable x
confirm string variable big
confirm string variable s
assert x[1] == "10" & x[2] == "20" & x[3] == ".a"
assert big == "123456789"
assert s == "abc"
local lab : variable label x
assert "`lab'" == "the x"
* The variable keeps its place in the dataset.
local order
foreach v of varlist _all {
	local order `order' `v'
}
assert "`order'" == "a x big half s"
* 0.1 printed with %12.0g does not read back as the float 0.1.
tostring half, replace
confirm numeric variable half
* An all-missing variable becomes a string variable of "."; the Data
* Editor then blanks those cells before storing a word.
generate m = .
tostring m, replace
confirm string variable m
assert m == "."
capture tostring x
assert _rc == 198
capture tostring nosuch, replace
assert _rc == 111
* The lines the Data Editor queues for a word typed into observation 2 of
* the all-missing m.
replace m = "" if m == "."
replace m = "word" in 2
assert m[1] == "" & m[2] == "word" & m[3] == ""

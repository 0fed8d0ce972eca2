* save, use and the describe of a dataset file, checked from the command line.
set obs 20
generate x = _n
generate z = 21 - _n
generate y = 10 * x
generate str4 s = "a" + string(_n)
sort x z
save d1
confirm file d1.dta
capture save d1
assert _rc == 602
save d1, replace

* the whole file, a range and a condition
use d1, clear
assert _N == 20 & x[20] == 20 & s[3] == "a3"
use d1 if x > 15, clear
assert _N == 5 & x[1] == 16
use d1 in 2/4, clear
assert _N == 3 & z[1] == 19

* subsets: file order, repeats once, the sort order while it is a prefix
use y x y using d1 if x > 2 in 1/10, clear
assert _N == 8 & x[1] == 3 & y[8] == 100
confirm variable x y
capture confirm variable z
assert _rc != 0
save d4
_describe using d4, varlist
assert "`r(varlist)'" == "x y"
assert "`r(sortlist)'" == "x"
use z using d1, clear
save d5
_describe using d5, varlist
assert "`r(sortlist)'" == ""

* changed data are not dropped without clear
generate w = 1
capture use d1
assert _rc == 4
capture use x using d1
assert _rc == 4
use d1, clear

* save with only options goes back to the file last used
replace y = -1 in 1
save, replace
use d1, clear
assert y[1] == -1

* the old format, and no variables
save d2, oldformat
use d2, clear
assert _N == 20
drop _all
set obs 1
capture save d3
assert _rc == 111
save d3, emptyok
use d3, clear
assert _N == 1

* describe using (with data in memory, so that each assert is evaluated)
use d1, clear
_describe using d1, varlist
assert r(N) == 20 & r(k) == 4 & r(width) == 16
assert "`r(varlist)'" == "x z y s"
assert "`r(sortlist)'" == "x z"
capture _describe q using d1
assert _rc == 111

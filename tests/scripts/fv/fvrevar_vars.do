* fvrevar: plain variables pass through, operated columns get variables
* that later calls reuse, refilled over the current sample and data.
clear
set obs 10
gen g = 1 + mod(_n, 2)
gen x = _n * 1.5
gen t = _n
sort t
char _dta[_TStvar] t
local k = c(k)

* A plain variable is its own column: nothing is made.
fvrevar x
assert "`r(varlist)'" == "x"
assert c(k) == `k'

* The lag of x: made once, then found by its mark.
fvrevar L.x
local lag `r(varlist)'
assert c(k) == `k' + 1
assert `lag' == x[_n-1] if _n > 1
assert `lag' == . in 1
fvrevar L.x
assert "`r(varlist)'" == "`lag'"
assert c(k) == `k' + 1

* The variable is refilled when the data change ...
replace x = x * 10
fvrevar L.x
assert "`r(varlist)'" == "`lag'"
assert `lag' == x[_n-1] if _n > 1

* ... and when the sample changes.
fvrevar i.g in 1/4, stub(v)
assert "`r(varlist)'" == "v1 v2"
assert v2 == (g == 2) in 1/4
assert v2 == . in 5/10
fvrevar i.g, stub(v)
assert "`r(varlist)'" == "v1 v2"
assert v2 == (g == 2)
* the base level's column is 0, as 1b.g is in an expression
assert v1 == 0
assert "`v2[fvrevar]'" == "2.g"

* An interaction with a continuous part.
fvrevar 2.g#c.x
local ix `r(varlist)'
assert `ix' == (g == 2) * x

* list: the underlying variables.
fvrevar i.g L.x, list
assert "`r(varlist)'" == "x g"

* tsonly: only the operators become variables.
fvrevar i.g L.x, tsonly
assert "`r(varlist)'" == "1b.g 2.g `lag'"

* stub() errors, list with substitute.
capture noisily fvrevar i.g, stub(abcdefghijklmnopq)
assert _rc == 198
capture noisily fvrevar i.g, stub(v) list
assert _rc == 198
capture fvrevar x, list substitute
assert _rc == 198
capture fvrevar i.g, stub(1v)
assert _rc == 198

* An empty varlist sets nothing.
fvrevar
assert "`r(varlist)'" == ""
_fvisclear

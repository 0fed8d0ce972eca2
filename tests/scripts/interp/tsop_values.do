* Time-series operators seen by a user: two panels with a gap in time, the
* settings in the _dta characteristics, operated values checked against
* formulas written with explicit subscripts.
set obs 12
generate byte id = 1 + (_n > 7)
generate int t = _n
replace t = t + 1 in 5/7
replace t = _n - 7 in 8/12
generate float x = t^2
replace x = . in 9
generate byte bx = mod(_n, 5)
char _dta[_TStvar] t
char _dta[_TSpanel] id
sort id t

* Same panel and exactly k periods apart, else missing.
generate double eL = x[_n-1] if id == id[_n-1] & t == t[_n-1] + 1
generate double eF = x[_n+1] if id == id[_n+1] & t == t[_n+1] - 1
generate double eD = x - x[_n-1] if id == id[_n-1] & t == t[_n-1] + 1
generate double eL2 = cond(id == id[_n-2] & t == t[_n-2] + 2, x[_n-2], cond(id == id[_n-1] & t == t[_n-1] + 2, x[_n-1], .))

tsrevar L.x F.x D.x L2.x
tokenize `r(varlist)'
assert "`4'" != "" & "`5'" == ""
assert `1' == eL
assert `2' == eF
assert `3' == eD
assert `4' == eL2
assert missing(`1') in 1
assert missing(`1') in 8
assert `1' == 4 in 3
* The gap: period 6 has no period 5 before it.
assert missing(`1') in 5

* Reuse: the same operated names give the same temporaries.
tsrevar DL0.x L1.x
assert "`r(varlist)'" == "`3' `1'"
tsrevar L.x x bx F.bx, list
assert "`r(varlist)'" == "x bx"
tsrevar x bx
assert "`r(varlist)'" == "x bx"

* A difference of a byte variable is stored as float; a lag keeps byte.
tsrevar D.bx L.bx
tokenize `r(varlist)'
confirm float variable `1'
confirm byte variable `2'
local dbx `1'
assert `dbx' == bx - bx[_n-1] if id == id[_n-1] & t == t[_n-1] + 1

* summarize with a numlist of lags: one row per lag.
summarize L(1/2).x
assert r(N) == 6
tsrevar L2.x
summarize `r(varlist)'
scalar m2 = r(mean)
summarize L(1/2).x
assert r(mean) == m2

* Weekly data stored as days: one period is seven time units.
replace t = 7 * t
sort id t
char _dta[_TSdelta] 7
summarize L.x
scalar n7 = r(N)
scalar m7 = r(mean)
summarize eL
assert r(N) == n7 & r(mean) == m7
char _dta[_TSdelta] 1
summarize L.x
assert r(N) == 0
char _dta[_TSdelta]
replace t = t / 7
sort id t

* Errors and their codes.
capture tsrevar D21.x
assert _rc == 198
capture tsrevar L.x, list substitute
assert _rc == 198
capture tsrevar S1S2S3S4S5S6S7S8S9.x
assert _rc == 1000
sort t
capture tsrevar L.x
assert _rc == 5
sort id t
char _dta[_TStvar]
capture tsrevar L.x
assert _rc == 111

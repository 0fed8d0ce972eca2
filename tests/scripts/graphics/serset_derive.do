* Median bands and cubic splines derived from the current serset.
set obs 4
gen x = _n
gen y = _n * 10
gen w = cond(_n == 4, 3, 1)
serset create y x w
local src = r(id)

* unit weights: the middle of an even count is the mean of the two middle values
serset create_xmedians y x, bands(1)
assert r(N) == 1 & r(k) == 2 & r(id) != `src'
assert serset(1, 1) == 25 & serset(2, 1) == 2.5
local v : serset varnames
assert "`v'" == "y x"
local t : serset type y
assert "`t'" == "float"
* the cumulative weight reaches half exactly before the fourth observation
serset `src'
serset create_xmedians 1 2 3, bands(1)
assert serset(1, 1) == 37.5 & serset(2, 1) == 3.75
* four bands: one row per observation, the value equal to hi in the last band
serset `src'
serset create_xmedians y x, bands(4)
assert r(N) == 4 & serset(2, 4) == 4 & serset(1, 4) == 40
* logx with a minimum of 0 gives no rows; xmin(1) drops x <= 0 instead
clear
set obs 3
gen x = _n - 1
gen y = _n
serset create y x
local src = r(id)
serset create_xmedians y x, logx
assert r(N) == 0
serset `src'
serset create_xmedians y x, logx xmin(1) bands(1)
assert r(N) == 1 & reldif(serset(2, 1), ln(sqrt(2))) < 1e-6 & serset(1, 1) == 2.5

capture serset create_xmedians y x, bands(201)
assert _rc == 198
capture serset create_xmedians y nosuch
assert _rc == 111

* natural cubic spline through (0,0), (1,1), (2,0) with one point between knots
clear
set obs 3
gen x = _n - 1
gen y = cond(_n == 2, 1, 0)
serset create y x
local src = r(id)
serset create_cspline y x, n(1)
assert r(N) == 5
local xs 0 .5 1 1.5 2
local ys 0 .6875 1 .6875 0
forvalues i = 1/5 {
    assert serset(2, `i') == real(word("`xs'", `i'))
    assert serset(1, `i') == real(word("`ys'", `i'))
}
* default n(5): (q - 1)(n + 1) + 1 rows
serset `src'
serset create_cspline y x
assert r(N) == 13
capture serset create_cspline y x, n(0)
assert _rc == 198

* two knots are returned unchanged
clear
set obs 2
gen x = _n
gen y = _n * 3
serset create y x
serset create_cspline y x
assert r(N) == 2 & serset(1, 2) == 6 & serset(2, 2) == 2

* more than 200 observations: too many knots, even when most are missing
clear
set obs 201
gen x = _n
gen y = cond(_n < 5, _n, .)
serset create y x, omitnothing
capture serset create_cspline y x
assert _rc == 134

* sort and summarize
clear
set obs 5
gen y = 6 - _n
gen str3 s = string(_n)
serset create y s
serset sort y
assert serset(1, 1) == 1 & strserset(2, 1) == "5"
serset sort s
assert strserset(2, 1) == "1" & serset(1, 5) == 1
serset summarize y, detail
assert r(N) == 5 & r(mean) == 3 & r(p50) == 3 & r(max) == 5
serset summarize 1
assert r(N) == 5 & r(sum) == 15
assert _N == 5
confirm variable y s

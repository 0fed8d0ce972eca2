* _fvsum: counts, texts and column means, the means checked against direct
* computations over the same weighted sample; bound lists.
clear
set obs 40
gen g = 1 + mod(_n, 3)
gen a = 1 + mod(_n, 2)
gen x = sqrt(_n) + mod(_n, 5)
gen w = 1 + mod(_n, 4)
replace x = . in 7

_fvsum i.g x c.x#i.a [fw=w] if _n > 2
assert r(k_terms) == 3
assert r(k_ivars) == 6
assert r(k_fac) == 1
assert r(k_var) == 1
assert r(k_int) == 1
assert r(k_blist) == 0
assert "`r(ivar1)'" == "1b.g"
assert "`r(ivar3)'" == "3.g"
assert "`r(ivar4)'" == "x"
assert "`r(term2)'" == "x"
assert "`r(blist0)'" == ""
capture confirm matrix r(blist)
assert _rc != 0
matrix m = r(means)
assert colsof(m) == 6 & rowsof(m) == 1
local N = r(N)
local sumw = r(sum_w)

* The same sample by hand: _n > 2 and x not missing, weighted by w.
gen byte s = _n > 2 & x < .
quietly count if s
assert `N' == r(N)
gen double ws = w * s
quietly summarize ws
assert reldif(`sumw', r(sum)) < 1e-12
forvalues k = 1/3 {
    gen double d`k' = (g == `k') * ws
    quietly summarize d`k'
    assert reldif(el(m, 1, `k'), r(sum) / `sumw') < 1e-12
}
gen double dx = x * ws
quietly summarize dx
assert reldif(el(m, 1, 4), r(sum) / `sumw') < 1e-12
forvalues k = 1/2 {
    gen double ix`k' = x * (a == `k') * ws
    quietly summarize ix`k'
    assert reldif(el(m, 1, 4 + `k'), r(sum) / `sumw') < 1e-12
}

* Two bound lists: blist0 (before the first), blist1, blist2 and their ends.
_fvsum (i.g) (x a)
assert r(k_blist) == 2
assert "`r(blist1)'" == "i(1 2 3)b1.g"
assert "`r(blist2)'" == "x a"
matrix b = r(blist)
assert colsof(b) == 3
assert el(b, 1, 1) == 0 & el(b, 1, 2) == 1 & el(b, 1, 3) == 3
_fvisclear zero

* Errors: a varlist is required; more columns than matsize.
capture _fvsum
assert _rc == 100
gen long id = _n
set matsize 10
capture noisily _fvsum i.id
assert _rc == 908
_fvisclear

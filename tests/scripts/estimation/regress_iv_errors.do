* Two-stage least squares in _regress: malformed instrument lists, the
* order condition, matsize, and the variable order of the coefficients.
clear
set obs 20
generate double n = _n
generate double z1 = mod(3*n, 7)
generate double z2 = mod(n*n, 5) + n/4
generate double x1 = z1 + mod(5*n, 3)
generate double x2 = mod(7*n, 4) - n/5
generate double y = 1 + 2*x1 - x2 + mod(n*n, 6)
generate g = 1 + mod(n, 3)
* no regressor before the instruments
capture _regress y (z1 z2)
assert _rc == 198
* two instrument groups
capture _regress y x1 (z1) (z2)
assert _rc == 198
* fewer instruments than regressors: fitted without checkorder, dropping
* what cannot be identified
quietly _regress y x1 x2 (z1), nocheckorder
assert e(df_m) == 1 & "`e(model)'" == "iv"
* ... refused under checkorder, and the failed fit leaves no results
capture noisily _regress y x1 x2 (z1)
assert _rc == 481
assert "`e(cmd)'" == ""
* absorb() is refused; hc2 and hc3 are ordinary least squares only, refused
* with instruments (with or without clusters), and the earlier results stay
capture _regress y x1 (z1 z2), absorb(g)
assert _rc == 101
quietly _regress y x1
foreach opt in hc2 hc3 "hc2 cluster(g)" "hc3 robust" {
    capture _regress y x1 (z1 z2), `opt'
    assert _rc == 198
    assert "`e(model)'" == "ols" & "`e(vcetype)'" == ""
}
* factor variables are not taken with instruments
capture _regress y x1 i.g (z1 z2 i.g)
assert _rc == 101
* endogenous regressors come first in the coefficient vector
quietly _regress y x2 x1 (x2 z1 z2)
local names : colnames e(b)
assert "`names'" == "x1 x2 _cons"
scalar b1 = _b[x1]
quietly _regress y x1 x2 (z1 z2 x2)
assert reldif(_b[x1], b1) < 1e-12
* hascons: the user's constant stands for the appended one, with the same fit
scalar F0 = e(F)
scalar c0 = _b[_cons]
generate one = 1
quietly _regress y x1 x2 one (x2 z1 z2 one), hascons
assert reldif(_b[x1], b1) < 1e-12 & reldif(_b[one], c0) < 1e-10 & reldif(e(F), F0) < 1e-9
assert _b[o._cons] == 0 & e(df_m) == 2
* an instrument listed twice counts once
quietly _regress y x1 x2 (x2 z1 z2 z1)
assert reldif(_b[x1], b1) < 1e-12
* an observation with a missing instrument is left out of the sample
preserve
replace z2 = . in 3
quietly _regress y x1 x2 (x2 z1 z2)
scalar r1 = e(rss)
scalar bm = _b[x1]
quietly count if e(sample)
assert e(N) == 19 & r(N) == 19
quietly count if e(sample) in 3
assert r(N) == 0
quietly _regress y x1 x2 (x2 z1 z2) if _n != 3
assert reldif(e(rss), r1) < 1e-12 & reldif(_b[x1], bm) < 1e-12
restore
* a fit by groups leaves the last group's results
quietly _regress y x1 (z1 z2) if g == 3
scalar b3 = _b[x1]
quietly by g, sort: _regress y x1 (z1 z2)
assert e(N) == 7 & reldif(_b[x1], b3) < 1e-12
* more variables than matsize - 2
forvalues i = 1/9 {
    generate double v`i' = mod(`i' * n, 7)
}
set matsize 10
capture _regress y x1 (v1 v2 v3 v4 v5 v6 v7 v8 v9)
assert _rc == 908

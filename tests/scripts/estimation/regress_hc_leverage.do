* HC2 and HC3 variances when an observation has leverage 1 (a dummy for it
* alone identifies its coefficient): the whole robust variance is zero, never
* its residual's rounding noise divided by 1 - h.
clear
set obs 30
generate double x1 = mod(7 * _n, 11)
generate double y = 1 + x1 + mod(_n^3, 13)
generate byte d1 = _n == 1
foreach v in hc2 hc3 {
	quietly regress y x1 d1, `v'
	matrix V = e(V)
	assert mreldif(V, J(3, 3, 0)) == 0
	assert "`e(vcetype)'" == "Robust " + upper("`v'")
	assert e(F) >= .
}
* without such an observation the variance is the sandwich's
quietly regress y x1, hc3
assert _se[x1] > 0 & _se[_cons] > 0

* predict after ologit and oprobit: the ways of naming the outcomes, the
* storage type, if and in, the linear prediction and the refusals.
clear
set obs 40
generate double x = mod(_n * 7, 13) / 2
generate double z = sin(_n)
generate double u = x + 2 * z + mod(_n * _n, 7) / 2
generate y = 10 * (1 + (u > 4) + (u > 6))
replace x = . in 3
foreach cmd in ologit oprobit {
	quietly `cmd' y x z
	assert e(k_cat) == 3
	predict a1 a2 a3
	* stub*, outcome(#k), outcome(value) and one name give the same values
	predict s*
	predict double c2, outcome(#2)
	predict v3, outcome(30)
	predict first
	foreach j in 1 2 3 {
		assert s`j' == a`j'
	}
	assert float(c2) == a2 & v3 == a3 & first == a1
	assert "`: type c2'" == "double" & "`: type a1'" == "`c(type)'"
	assert "`: variable label a2'" == "Pr(y==20)"
	* one probability per outcome, missing where xb is
	generate double sum = a1 + a2 + a3
	assert abs(sum - 1) < 1e-6 if _n != 3
	assert a1 == . & a2 == . & a3 == . in 3
	* if and in leave the other observations missing
	predict i1 i2 i3 if z > 0 in 5/30
	assert (i2 < .) == (z > 0 & inrange(_n, 5, 30) & x < .)
	assert i2 == a2 if i2 < .
	* xb and stdp are the built-in's
	predict double xb, xb
	_predict double xb2, xb
	predict double se, stdp
	_predict double se2, stdp
	assert xb == xb2 & se == se2
	* the probabilities follow the cut points on either side of xb
	assert reldif(a1, cond("`cmd'" == "ologit", invlogit(_b[_cut1] - xb), /*
		*/ normal(_b[_cut1] - xb))) < 1e-6 if xb < .
	drop a1-a3 s1-s3 c2 v3 first sum i1-i3 xb xb2 se se2

	* refusals
	capture predict n1 n2
	assert _rc == 102
	capture predict n1 n2 n3 n4
	assert _rc == 103
	capture predict n1 n2, outcome(#1)
	assert _rc == 103
	foreach o in "#4" "#0" "25" "abc" {
		capture predict n, outcome(`o')
		assert _rc == 303
	}
	capture predict n, pr xb
	assert _rc == 198
	capture predict n, residuals
	assert _rc == 198
	capture predict x
	assert _rc == 110
	capture confirm new variable n n1 n2
	assert _rc == 0
}
* results of another command are not an ordered model's
quietly regress y x
capture _ordered_p n
assert _rc == 301

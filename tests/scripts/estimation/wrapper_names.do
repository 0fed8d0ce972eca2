* The estimation commands' user names: every abbreviation that the command
* table holds runs the program of the full name, and predict reaches the
* built-in predictions after every estimator.
clear
set obs 30
generate x = mod(_n * 7, 11)
generate y = 1 + 0.5 * x + mod(_n * _n, 7) / 2
generate b = y > 3.5
generate o = 1 + (y > 3) + (y > 5)
generate g = ceil(_n / 5)
generate c = mod(_n, 4) == 0
generate t = 1 + mod(_n * 13, 29)
generate d = mod(_n, 3) > 0

* name, minimum abbreviation, model
foreach row in "regress 3 y x" "logit 4 b x" "probit 4 b x" "tobit 3 y x, ll(2)" /*
	*/ "cnreg 3 y x, censored(c)" "mlogit 4 o x" "ologit 4 o x" "oprobit 5 o x" {
	gettoken name row : row
	gettoken min line : row
	forvalues len = `min'/`=length("`name'")' {
		local w = substr("`name'", 1, `len')
		ereturn clear
		quietly `w' `line'
		assert "`e(cmd)'" == "`name'"
		unabcmd `w'
		assert "`r(cmd)'" == "`name'"
	}
}
capture re y x
assert _rc == 199
capture mlo o x
assert _rc == 199

* a program of the abbreviation's own name comes first
program define regr
	global ran_regr "`0'"
end
ereturn clear
regr y x
assert "$ran_regr" == "y x" & "`e(cmd)'" == ""
program drop regr

* predict with its options gives what the built-in predictions give
foreach row in "regress y x|" "regress y x|, resid" "regress y x|, stdp" "logit b x|" /*
	*/ "logit b x|, xb" "probit b x|" "tobit y x, ll(2)|" "cnreg y x, censored(c)|" /*
	*/ "mlogit o x|, outcome(2)" "ologit o x|, xb" "oprobit o x|, stdp" /*
	*/ "clogit b x, group(g)|" "cox t x, dead(d)|" "qreg y x|" "qreg y x|, stdp" {
	gettoken fit opts : row, parse("|")
	local opts = substr("`opts'", 2, .)
	quietly `fit'
	predict double p1 `opts'
	_predict double p2 `opts'
	quietly count if p1 < .
	assert r(N) > 0
	assert p1 == p2
	drop p1 p2
}

* a prediction program that the results name is run in their place
program define setpred, eclass
	ereturn local predict "mypred"
end
program define mypred
	syntax newvarname [, Value(real 1)]
	generate `varlist' = `value'
end
quietly regress y x
setpred
predict v, value(42)
assert v == 42

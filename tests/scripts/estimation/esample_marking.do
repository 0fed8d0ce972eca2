* Every built-in estimator leaves e(sample) marking exactly the observations it used.
clear
set obs 10
generate x = _n
generate y = 2 * x + mod(_n, 3)
generate b = mod(_n, 2)
generate c = mod(_n, 3) == 0
replace x = . in 3

* _regress after an earlier fit of another command: its own sample, not the old one
quietly _logit b x if x != 6
quietly _regress y x if x != 8, notable
assert e(N) == 8
count if e(sample)
assert r(N) == 8
assert e(sample) == (x != 8 & x < .)

* in-range, weights and a zero weight
generate w = 1 + (_n == 9) - (_n == 10)
quietly _regress y x [aweight=w] in 2/10, notable
assert e(N) == 7
assert e(sample) == (_n >= 2 & x < . & w > 0)

* the other estimators, each with its own condition
local cmds `""_qreg y x" "_logit b x" "_probit b x" "_tobit y x, ll(5)" "_cnreg y x, censored(c)""'
local drop 7
foreach c of local cmds {
	gettoken head opts : c, parse(",")
	quietly `head' if x != `drop' `opts'
	assert e(sample) == (x != `drop' & x < .)
	local drop = `drop' - 1
}

* a fit that fails leaves no sample behind
capture _regress y x if x > 100
assert _rc == 2000
count if e(sample)
assert r(N) == 0

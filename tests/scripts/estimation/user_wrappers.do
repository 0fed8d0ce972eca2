* The user names of the built-in estimators pass their line through, and a
* program that runs a fit quietly goes on after it.
clear
set obs 14
generate x1 = mod(3 * _n, 7)
generate x2 = mod(5 * _n, 4) + _n
generate y = mod(_n * _n, 11) + 2 * x1 - x2
generate b = y > 3
generate c = mod(_n, 4) == 0

program define fit_twice
	quietly _regress y x1 x2
	scalar first_b = _b[x1]
	quietly regress y x1 x2 if x2 > 2, noconstant
	scalar second_n = e(N)
end
fit_twice
assert abs(first_b - 1.6272756827048114) < 1e-9
assert second_n == 13
assert e(cmd) == "regress"

* each wrapper leaves what its internal command leaves, options included
local u1 "regress y x1 x2, level(90)"
local u2 "logit b x1"
local u3 "probit b x1"
local u4 "tobit y x1, ll(0)"
local u5 "cnreg y x1, censored(c)"
local u6 "mlogit b x1"
local u7 "ologit b x1"
local u8 "oprobit b x1"
local u9 "clogit b x1, group(c)"
forvalues i = 1/9 {
	local user "`u`i''"
	local internal "_`u`i''"
	quietly `user'
	local cmd_u "`e(cmd)'"
	scalar b_u = _b[x1]
	scalar n_u = e(N)
	quietly `internal'
	assert "`e(cmd)'" == "`cmd_u'"
	* clogit sorts the data by group, so the second fit sums in another order
	assert reldif(_b[x1], b_u) < 1e-12
	assert e(N) == n_u
}

* qreg posts what _qreg fits, with its own e(cmd)
quietly _qreg y x1
scalar b_i = _b[x1]
scalar n_i = r(N)
quietly qreg y x1
assert e(cmd) == "qreg" & _b[x1] == b_i & e(N) == n_i

* test takes the hypothesis as _test does
quietly regress y x1 x2
test x1 = x2
scalar f_u = r(F)
_test x1 = x2
assert r(F) == f_u
assert abs(r(F) - 37.07) < 0.01
capture test nosuch = 0
assert _rc == 111

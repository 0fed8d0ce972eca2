* _XTRENORM: option errors, the quadrature limits, the search switch and the
* variance bound, floored panels, the estimation sample, and interval
* regression of point data against the closed-form Gaussian fit.
set obs 200
generate id = int((_n - 1)/5) + 1
generate double x = mod(37*_n, 17)/8 - 1
generate double p = (mod(7919*_n, 997) + 0.5)/997
generate y = -0.3 + 0.8*x + 0.9*sin(2.3*id) + ln(p/(1 - p)) > 0
generate double ylin = 1 + 0.5*x + 0.6*sin(2.3*id) + 2*(p - 0.5)
generate one = 1
matrix b0 = (0, 0, 0)
* no varlist: nothing happens
_XTRENORM
* missing options and families, without messages of their own
local cases `""101 w(one) b(b0) logit" "101 i(id) b(b0) logit" "110 i(id) w(one) logit""'
local cases `"`cases' "198 i(id) w(one) b(b0) logit probit" "197 i(id) w(one) b(b0)""'
local cases `"`cases' "101 i(id) w(one) b(b0) intreg" "198 i(id) w(one) b(b0) logit quad(0)""'
local cases `"`cases' "459 i(id) w(one) b(b0) logit quad(201)" "198 i(id) w(one) b(b0) logit bogus""'
foreach c of local cases {
    gettoken rc opts : c
    capture _XTRENORM y x, `opts' nolog
    assert _rc == `rc'
}
* a starting vector of the wrong length
matrix b1 = (0, 0)
capture _XTRENORM y x, i(id) w(one) b(b1) logit nolog
assert _rc == 198
* the Gaussian model takes no rule: a large quad() is ignored
matrix bg = (0, 0, 1, 1)
_XTRENORM ylin x, i(id) w(one) b(bg) regress quad(500) nolog
assert e(cmd) == "xtreg"
* without the search the starting variance is used, and held within [-14, 14]
matrix b2 = (0.5, 0, 20)
_XTRENORM y x, i(id) w(one) b(b2) logit norefine iterate(0) nolog
assert _b[_atanrho] == 14
matrix b2 = (0.5, 0, 1.25)
_XTRENORM y x, i(id) w(one) b(b2) logit norefine iterate(0) nolog
assert _b[_atanrho] == 1.25
assert e(converged) == 0
* the iteration limit: a note, the results posted, return code 0
_XTRENORM y x, i(id) w(one) b(b0) logit iterate(1) nolog
assert e(N) == 200 & e(converged) == 0
* the estimation sample is the range; outside it 0, the last observation too
_XTRENORM y x in 1/150, i(id) w(one) b(b0) logit nolog
assert e(N) == 150
count if e(sample)
assert r(N) == 150
count if e(sample) in 151/200
assert r(N) == 0
assert missing(e(N_cd))
* a panel with no positive likelihood stops the search; without the search
* it is floored and counted
generate double o = cond(id == 1, -800, 0)
replace y = 1 if id == 1
capture noisily _XTRENORM y x, i(id) w(one) b(b0) logit offset(o) nolog
assert _rc == 430
_XTRENORM y x, i(id) w(one) b(b0) logit offset(o) norefine nolog
assert e(N_cd) == 1
* interval regression of point observations is the Gaussian model
generate c = 1
_XTRENORM ylin x, i(id) w(one) b(bg) regress nolog tolerance(1e-9)
local ll = e(ll)
local su = abs(_b[_lnsigu])
_XTRENORM ylin ylin x, i(id) w(one) b(bg) intreg cvar(c) quad(60) nolog tolerance(1e-9)
assert reldif(e(ll), `ll') < 1e-9
assert reldif(abs(_b[_lnsigu]), `su') < 1e-5
assert e(cmd) == "xtintreg"
* factor-variable covariates give the fit of their indicator columns
generate g = 1 + mod(_n, 3)
generate g2 = g == 2
generate g3 = g == 3
matrix b5 = (0, 0, 0, 0, 0)
_XTRENORM y x g2 g3, i(id) w(one) b(b5) logit nolog tolerance(1e-9)
scalar ll5 = e(ll)
scalar b5g3 = _b[g3]
matrix b6 = (0, 0, 0, 0, 0, 0)
_XTRENORM y x i.g, i(id) w(one) b(b6) logit nolog tolerance(1e-9)
assert reldif(e(ll), scalar(ll5)) < 1e-10
assert reldif(_b[3.g], scalar(b5g3)) < 1e-7
assert _b[1b.g] == 0
capture noisily _XTRENORM i.g x, i(id) w(one) b(b6) logit nolog
assert _rc == 198

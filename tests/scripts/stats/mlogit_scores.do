* _mlogit score(): one variable per non-base outcome holding
* 1{y = outcome} - P(outcome); at the estimates their products with every
* covariate (and the constant) sum to zero.
set obs 90
generate double x1 = mod(3*_n, 7) / 3
generate double x2 = mod(5*_n, 11)/4 - 1
generate y = 1 + mod(_n, 3)
quietly _mlogit y x1 x2, score(sc*) tolerance(1e-10)
assert "`e(scorevars)'" == "sc1 sc2"
confirm double variable sc1 sc2
foreach v in sc1 sc2 {
    quietly summarize `v', meanonly
    assert abs(r(sum)) < 1e-8 & r(min) >= -1 & r(max) <= 1
    generate double p = `v' * x1
    quietly summarize p, meanonly
    assert abs(r(sum)) < 1e-8
    drop p
}
* the scores outlive the command; a name in use is refused
capture _mlogit y x1 x2, score(sc*)
assert _rc == 110
* score() under by
sort y
capture by y: _mlogit y x1 x2, score(z*)
assert _rc == 190

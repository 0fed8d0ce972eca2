* _clogit_lf with factor-variable covariates. The log likelihood, gradient
* and information at b are those of Python (numpy) summing over every set of
* positives of each group (the conditional distribution written out); the
* log likelihood also agrees with R's survival::coxph(method = "exact") at
* init = b with iter.max = 0. The base column 1b.f is omitted: its gradient
* and information entries are 0.
set obs 40
generate g = ceil(_n/4)
generate y = mod(_n*7, 4) == 0 | mod(_n, 9) == 0
generate x = mod(3*_n, 7)
generate f = 1 + mod(_n, 3)
program define near
    args a b
    assert reldif(`a', `b') < 1e-9
end
matrix b = (0.1, 0, 0.2, -0.3)
_clogit_lf y x i.f, group(g) lnf(L) beta(b) grad(G) h(H) score(s)
near L -14.648533481875644
near G[1,1] 1.86311719398411
assert G[1,2] == 0
near G[1,3] -1.21850096943151
near G[1,4] -0.366431258104566
near H[1,1] 36.56411824035604
assert H[2,1] == 0 & H[2,2] == 0 & H[4,2] == 0
near H[3,1] -1.080980362318485
near H[3,3] 2.366928798295675
near H[4,3] -1.048445544903241
near H[4,4] 2.005575184913172
assert !missing(s)

* beta() must have one column per design column, base columns included.
matrix b3 = (0.1, 0.2, -0.3)
capture _clogit_lf y x i.f, group(g) lnf(L) beta(b3)
assert _rc == 503
capture _clogit_lf i.y x, group(g) lnf(L) beta(b)
assert _rc == 198

* _mlogit constraints(): constraints fixing x2 at 0 in every equation give
* the fit without x2 (same coefficients, log likelihood and df_m, x2 with
* standard error 0); a cross-equation constraint holds at the estimates and
* costs likelihood; dependent or repeated constraints fail with 412; _test
* reaches the coefficients of every equation.
set obs 90
generate double x1 = mod(3*_n, 7) / 3
generate double x2 = mod(5*_n, 11)/4 - 1
generate y = 1 + mod(_n, 3) + (x1 > 1)
quietly _mlogit y x1, tolerance(1e-10)
scalar ll1 = e(ll)
scalar df1 = e(df_m)
matrix b1 = e(b)
matrix V1 = e(V)
constraint 1 [1]x2 = 0
constraint 2 [3]x2 = 0
constraint 3 [4]x2 = 0
quietly _mlogit y x1 x2, constraints(1 2 3) tolerance(1e-10)
assert reldif(e(ll), ll1) < 1e-10
assert e(df_m) == df1
assert reldif(_b[1:x1], b1[1,1]) < 1e-8 & reldif(_b[1:_cons], b1[1,2]) < 1e-8
assert reldif(_b[4:x1], b1[1,5]) < 1e-8 & reldif(_b[4:_cons], b1[1,6]) < 1e-8
assert reldif(_se[3:x1], sqrt(V1[3,3])) < 1e-7
assert _b[1:x2] == 0 & _b[3:x2] == 0 & _b[4:x2] == 0 & _se[4:x2] == 0
matrix C = get(Cns)
assert rowsof(C) == 3 & colsof(C) == 10
* the robust variance and its Wald test agree with the fit without x2
quietly _mlogit y x1, robust tolerance(1e-10)
scalar chi1 = e(chi2)
scalar se1 = _se[4:x1]
quietly _mlogit y x1 x2, constraints(1 2 3) robust tolerance(1e-10)
assert reldif(e(chi2), chi1) < 1e-7 & e(df_m) == df1
assert reldif(_se[4:x1], se1) < 1e-7
* a cross-equation constraint
quietly _mlogit y x1 x2, tolerance(1e-10)
scalar ll2 = e(ll)
scalar df2 = e(df_m)
constraint 4 [1]x1 = [3]x1
quietly _mlogit y x1 x2, constraints(4) tolerance(1e-10)
assert abs(_b[1:x1] - _b[3:x1]) < 1e-12
assert e(ll) < ll2 & e(df_m) == df2 - 1
* the same constraint twice, or one that follows from others
constraint 5 [1]x2 = 0
capture _mlogit y x1 x2, constraints(1 5)
assert _rc == 412
constraint 6 [1]x2 + [3]x2 = 0
capture _mlogit y x1 x2, constraints(1 2 6)
assert _rc == 412
* a test of a coefficient of a later equation finds it by its equation
quietly _mlogit y x1 x2
_test [3]x2
assert r(df) == 1 & reldif(r(chi2), (_b[3:x2]/_se[3:x2])^2) < 1e-10

* The by-capable built-ins outside the estimators (version-10 anova and
* manova, correlate, factor analysis, fft, the text plot) run under by, each
* group as the same command restricted to that group; a replay under by is
* still refused.
clear
set obs 40
generate g = mod(_n, 2)
generate double y = _n + mod(_n * 7, 5)
generate a = mod(_n, 3)
generate double y2 = _n^2 + mod(_n * 3, 7)
generate double y3 = mod(_n * 11, 13)
generate t = _n
sort g t
quietly _anova10 y a if g == 1, partial
local mss = e(mss)
quietly by g: _anova10 y a, partial
assert reldif(e(mss), `mss') < 1e-12 & e(N) == 20
quietly _manova10 y y2 = a if g == 1
tempname B
matrix `B' = e(B)
quietly by g: _manova10 y y2 = a
assert mreldif(e(B), `B') < 1e-12
quietly correlate y y2 y3 if g == 1, covariance
local cov = r(cov_12)
quietly by g: correlate y y2 y3, covariance
assert reldif(r(cov_12), `cov') < 1e-12 & r(N) == 20
quietly factor_cmd8 y y2 y3 if g == 1, pc
local l1 = r(lambda1)
quietly by g: factor_cmd8 y y2 y3, pc
assert reldif(r(lambda1), `l1') < 1e-12 & r(N) == 20
capture by g: factor_cmd8
assert _rc == 190
quietly by g: plot y a
* fft: the group without observations continues the loop
char _dta[_TStvar] t
char _dta[_TSpanel] g
generate double x = sin(_n) + _n / 5
fft x if g == 1, generate(r2 i2)
by g: fft x if g == 1, generate(r1 i1)
assert r1 == r2 & i1 == i2

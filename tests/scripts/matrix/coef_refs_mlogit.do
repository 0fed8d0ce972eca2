* Coefficient references after a multinomial logit name the regressors of
* one equation: an abbreviation that fits one regressor resolves in every
* equation, one that fits two is ambiguous.
clear
set obs 60
gen x1 = mod(_n * 7, 11) / 3
gen x2 = sin(_n)
gen zed = mod(_n, 4)
gen y = 1 + mod(_n * _n, 3) + (mod(_n, 5) == 0)
replace y = 3 if y > 3
quietly mlogit y x1
assert e(k_out) == 3
assert _b[x] == _b[x1] & _se[x] == _se[x1]
assert [2]_b[x] == [2]_b[x1] & [2]_b[x] != _b[x1]
assert _b[_c] == _b[_cons]
quietly mlogit y x1 x2 zed
assert _b[ze] == _b[zed] & [2]_se[ze] == [2]_se[zed]
capture noisily display _b[x]
assert _rc == 111

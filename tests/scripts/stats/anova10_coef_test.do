* Coefficient tests after version-10 anova and manova name design cells
* (a[2], [y2]a[3]); the statistic equals the same contrast tested after the
* regression on indicators and, per equation, after the one-response anova
set obs 48
generate a = mod(_n, 3) + 1
generate b = mod(floor(_n/3), 4) + 1
generate double y = a*2 + b + mod(_n*7, 11)/3
generate double y2 = a - b + mod(_n*5, 13)/4
drop if mod(_n, 11) == 0
quietly _regress y i.a i.b
quietly test 2.a = 3.a
local F = r(F)
quietly test 1.a = 3.a, accumulate
local F2 = r(F)
quietly _anova10 y a b
quietly test _b[a[2]] = _b[a[3]]
assert reldif(r(F), `F') < 1e-10
assert r(df) == 1 & r(df_r) == e(df_r)
quietly test _b[a[1]] - _b[a[3]] = 0, accumulate
assert reldif(r(F), `F2') < 1e-10 & r(df) == 2
quietly _manova10 y y2 = a b
quietly test [y]_b[a[2]] = [y]_b[a[3]]
assert reldif(r(F), `F') < 1e-10
quietly test [y2]_b[a[2]] = [y2]_b[a[3]], accumulate
assert r(df) == 2
capture test [y3]_b[a[2]] = 0
assert _rc == 303
capture test _b[a[9]] = 0
assert _rc == 111
* the columns have no names of their own to test
capture test c2 = 0
assert _rc == 198
capture test y2 = 0
assert _rc == 198

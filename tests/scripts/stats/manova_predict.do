* predict after manova builds each row from the cells of the saved design:
* every equation's linear prediction, residual and standard error equal
* those of the single-response regression on the same terms
set obs 90
generate a = mod(_n, 3) + 1
generate b = mod(floor(_n/3), 3) + 1
generate double x = sin(_n) * 2
generate double y1 = a*2 + b + mod(_n*7, 11)/3 + x
generate double y2 = a - b*0.5 + mod(_n*5, 13)/4
drop if mod(_n, 7) == 0 | mod(_n, 11) == 0
quietly _manova y1 y2 = i.a i.b i.a#i.b c.x
_predict double p1
_predict double p2, equation(y2)
_predict double r2, equation(#2) residuals
_predict double s1, stdp
_predict double d12, stddp equation(#1, #2)
_predict double d11, stddp equation(y1, y1)
quietly _regress y1 i.a##i.b c.x
_predict double q1
_predict double qs, stdp
quietly _regress y2 i.a##i.b c.x
_predict double q2
assert reldif(p1, q1) < 1e-9
assert reldif(p2, q2) < 1e-9
assert reldif(r2, y2 - q2) < 1e-9
assert reldif(s1, qs) < 1e-9
assert d11 == 0
assert d12 > 0 & d12 < .
* an observation whose levels have no cell gets a missing prediction
quietly _manova y1 y2 = i.a i.b
replace a = 9 in 1
_predict double m1 in 1/2
assert m1[1] == . & m1[2] < .

* predict after anova: version-10 results build each row from the cells of
* the saved design, current ones from the coefficient names; both give the
* linear prediction, standard error and residual of the regression on the
* same terms.
set obs 60
generate a = mod(_n, 3) + 1
generate b = mod(floor(_n/3), 4) + 1
generate double x = sin(_n)
generate double y = a*2 + b + mod(_n*7, 11)/3 + x + a*b/5
drop if mod(_n, 13) == 0
quietly _regress y i.a##i.b c.x
_predict double q
_predict double qs, stdp
_predict double qr, residuals
quietly _anova10 y a b a*b x, continuous(x)
_predict double p
_predict double ps, stdp
_predict double pr, residuals
assert reldif(p, q) < 1e-9
assert reldif(ps, qs) < 1e-9
assert reldif(pr, qr) < 1e-9
quietly _regress y i.a##i.b c.x
quietly _reg_to_anova, buildit
_predict double c
_predict double cs, stdp
assert reldif(c, q) < 1e-9
assert reldif(cs, qs) < 1e-9
* After version-10 anova an observation whose levels have no cell gets a
* missing prediction.
quietly _anova10 y a b a*b x, continuous(x)
replace a = 9 in 1
_predict double m in 1/2
assert m[1] == . & reldif(m[2], q[2]) < 1e-9

* cox in evaluation-only mode: lnf(), gradient() and hessian() at the
* starting values, with e() left empty; matfrom() starting values.
clear
set obs 50
generate t = 1 + mod(7*_n, 17)
generate d = mod(_n, 4) != 0
generate double x1 = mod(3*_n, 7) / 3
generate double x2 = mod(5*_n, 11) - 5
generate double x3 = mod(_n, 6) / 2
quietly cox t x1 x2 x3, dead(d) efron
scalar ll0 = e(ll_0)
scalar ll = e(ll)
matrix b = e(b)
matrix V = e(V)
* at zero: minus the log likelihood of the null model
cox t x1 x2 x3, dead(d) efron lnf(s) gradient(g) hessian(h)
assert "`e(cmd)'" == ""
assert reldif(s, -ll0) < 1e-12
assert rowsof(g) == 1 & colsof(g) == 3
assert rowsof(h) == 3 & colsof(h) == 3
assert "`: colnames g'" == "c1 c2 c3" & "`: rownames h'" == "r1 r2 r3"
assert h[1,2] == h[2,1] & h[1,3] == h[3,1] & h[2,3] == h[3,2]
* at the estimates: the gradient vanishes and the inverse Hessian is e(V)
cox t x1 x2 x3, dead(d) efron matfrom(b) lnf(s) gradient(g) hessian(h)
assert reldif(s, -ll) < 1e-12
forvalues j = 1/3 {
    assert abs(g[1,`j']) < 1e-8
}
matrix hi = invsym(h)
forvalues i = 1/3 {
    forvalues j = 1/3 {
        assert reldif(hi[`i',`j'], V[`i',`j']) < 1e-8
    }
}
* a starting vector of the wrong size starts from zero; a missing element is 0
matrix b2 = (1, 2)
cox t x1 x2 x3, dead(d) efron matfrom(b2) lnf(s)
assert reldif(s, -ll0) < 1e-12
matrix b3 = (b[1,1], ., b[1,3])
cox t x1 x2 x3, dead(d) efron matfrom(b3) lnf(s3)
matrix b4 = (b[1,1], 0, b[1,3])
cox t x1 x2 x3, dead(d) efron matfrom(b4) lnf(s4)
assert s3 == s4 & s3 != -ll0
* a fit started at the estimates converges where the fit from zero did
quietly cox t x1 x2 x3, dead(d) efron matfrom(b)
assert reldif(e(ll), ll) < 1e-12
assert reldif(_b[x2], b[1,2]) < 1e-9
* the estimation sample and the replay check
assert e(N) == 50
quietly _regress t x1
capture cox
assert _rc == 301

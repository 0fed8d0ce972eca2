* cox, exactm: the log likelihood at fixed coefficients against SciPy's
* adaptive quadrature of the same integrals (cox_exactm_table.py writes
* this file); the 15-point Gauss-Laguerre rule agrees to 1e-6 relative.
set obs 30
generate t = 1 + mod(7*_n, 9)
generate d = mod(_n, 4) != 0
generate double x1 = mod(3*_n, 7) / 3
generate double x2 = mod(5*_n, 11)/4 - 1
generate w = 1 + mod(_n, 3)
matrix b = (0.0, 0.0)
quietly cox t x1 x2, dead(d) exactm matfrom(b) lnf(s)
assert reldif(scalar(s), 45.15487886762712) < 1e-6
quietly cox t x1 x2 [fweight=w], dead(d) exactm matfrom(b) lnf(s)
assert reldif(scalar(s), 92.41131342534905) < 1e-6
matrix b = (0.3, -0.2)
quietly cox t x1 x2, dead(d) exactm matfrom(b) lnf(s)
assert reldif(scalar(s), 44.23077245158289) < 1e-6
quietly cox t x1 x2 [fweight=w], dead(d) exactm matfrom(b) lnf(s)
assert reldif(scalar(s), 92.47255037851019) < 1e-6
matrix b = (-0.8, 0.5)
quietly cox t x1 x2, dead(d) exactm matfrom(b) lnf(s)
assert reldif(scalar(s), 53.08400404572165) < 1e-6
quietly cox t x1 x2 [fweight=w], dead(d) exactm matfrom(b) lnf(s)
assert reldif(scalar(s), 103.31507580559962) < 1e-6

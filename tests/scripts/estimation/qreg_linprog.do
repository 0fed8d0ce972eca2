* _qreg on 3,000 observations against the optimum of the same linear
* programme found by an independent solver (qreg_linprog_table.py writes
* this file). Coefficients agree to 1e-7, sums of deviations to 1e-7
* relative.
set obs 3000
generate double x1 = sin(_n*0.7)*3
generate double x2 = cos(_n*1.3) + mod(_n, 7)/4
generate double x3 = mod(_n, 11) - 5
generate double y = 1 + 0.5*x1 - 0.25*x2 + 0.1*x3 + 2*sin(_n*_n*0.37)
generate double w = 1 + mod(_n, 3)
* median
quietly _qreg y x1 x2 x3
assert r(convcode) == 1
assert reldif(r(sum_adev), 3828.9480835544578) < 1e-7
assert abs(_b[x1] - (0.44715009352377494)) < 1e-7
assert abs(_b[x2] - (-0.31543548211228511)) < 1e-7
assert abs(_b[x3] - (0.065091723007996968)) < 1e-7
assert abs(_b[_cons] - (1.0266619111094004)) < 1e-7
* q25
quietly _qreg y x1 x2, quantile(.25)
assert r(convcode) == 1
assert reldif(r(sum_adev), 2740.3330375150454) < 1e-7
assert abs(_b[x1] - (0.49549892954931557)) < 1e-7
assert abs(_b[x2] - (-0.25620449900569287)) < 1e-7
assert abs(_b[_cons] - (-0.38021178005511569)) < 1e-7
* q90
quietly _qreg y x1 x3, quantile(.9)
assert r(convcode) == 1
assert reldif(r(sum_adev), 1258.6254920209649) < 1e-7
assert abs(_b[x1] - (0.49687192851121659)) < 1e-7
assert abs(_b[x3] - (0.09565110471677496)) < 1e-7
assert abs(_b[_cons] - (2.7220089384415354)) < 1e-7
* fweight q60
quietly _qreg y x1 x2 x3 [fweight=w], quantile(.6)
assert r(convcode) == 1
assert reldif(r(sum_adev), 7303.4676975174816) < 1e-7
assert abs(_b[x1] - (0.45538033547487911)) < 1e-7
assert abs(_b[x2] - (-0.25500893379118361)) < 1e-7
assert abs(_b[x3] - (0.07456638411263368)) < 1e-7
assert abs(_b[_cons] - (1.5744846372681847)) < 1e-7

* qreg posts its results: coefficients against an independent simplex fit,
* standard errors from the residual density that the same window rule gives
* (qreg_wrapper_fits_table.R writes this file).
clear
set obs 60
generate double x1 = mod(_n * 7, 13)
generate double x2 = sin(_n) * 2
generate double y = 1 + 0.5 * x1 - 0.3 * x2 + 2 * sin(_n * _n * 0.37)
generate double w = 1 + mod(_n, 3)
* median
quietly qreg y x1 x2
assert e(cmd) == "qreg" & e(convcode) == 1
assert e(N) == 60 & e(df_r) == 57 & e(df_m) == 2 & e(q) == 0.5
assert reldif(e(f_r), 0.17831566601945059) < 1e-7
assert abs(_b[x1] - (0.40535816697860955)) < 1e-7
assert reldif(_se[x1], 0.09989897504766998) < 1e-6
assert abs(_b[x2] - (-0.042087244086523055)) < 1e-7
assert reldif(_se[x2], 0.26021886367880115) < 1e-6
assert abs(_b[_cons] - (1.9163786430444611)) < 1e-7
assert reldif(_se[_cons], 0.69674942281298924) < 1e-6
* q25
quietly qreg y x1, quantile(25)
assert e(cmd) == "qreg" & e(convcode) == 1
assert e(N) == 60 & e(df_r) == 58 & e(df_m) == 1 & e(q) == 0.25
assert reldif(e(f_r), 0.20474446704763574) < 1e-7
assert abs(_b[x1] - (0.49153710214977736)) < 1e-7
assert reldif(_se[x1], 0.074230394989842616) < 1e-6
assert abs(_b[_cons] - (0.1486073757005599)) < 1e-7
assert reldif(_se[_cons], 0.5181969237007894) < 1e-6
* fweight q60
quietly qreg y x1 x2 [fweight=w], quantile(.6)
assert e(cmd) == "qreg" & e(convcode) == 1
assert e(N) == 120 & e(df_r) == 117 & e(df_m) == 2 & e(q) == 0.59999999999999998
assert reldif(e(f_r), 0.21376361309599853) < 1e-7
assert abs(_b[x1] - (0.39705197586654239)) < 1e-7
assert reldif(_se[x1], 0.057287958922597526) < 1e-6
assert abs(_b[x2] - (-0.26836486077361504)) < 1e-7
assert reldif(_se[x2], 0.15244842998617764) < 1e-6
assert abs(_b[_cons] - (2.3906269293454039)) < 1e-7
assert reldif(_se[_cons], 0.40211238755492779) < 1e-6

* Two-stage least squares against ordinary least squares on the same data,
* 10,000,000 observations: `_regress y x1 x2 (x2 z1 z2)` should take at most
* 1.5 times `_regress y x1 x2` (both are one cross-product pass and one pass
* for the residual sum of squares). Run: build/orvex -q -b do bench/iv_regress.do
* and read the timers at the end of iv_regress.log (timer 1 OLS, timer 2 2SLS,
* three runs each, alternating).
set obs 10000000
set seed 20261217
generate double z1 = rnormal()
generate double z2 = rnormal()
generate double u = rnormal()
generate double x1 = z1 + 0.5*z2 + u + rnormal()
generate double x2 = rnormal()
generate double y = 1 + x1 - 0.5*x2 + u + rnormal()
quietly _regress y x1 x2
timer clear
forvalues r = 1/3 {
    timer on 1
    quietly _regress y x1 x2
    timer off 1
    timer on 2
    quietly _regress y x1 x2 (x2 z1 z2)
    timer off 2
}
timer list

* Estimation over 1,000,000 observations, each command timed by its own timer.
* bench/compare/estimation.py runs it whole and also one workload at a time
* against a run that only makes the data (the lines before the workloads).
set obs 1000000
set seed 20261217
forvalues j = 1/8 {
    generate double x`j' = rnormal()
}
generate double y = 1 + x1 - 0.5*x2 + 0.25*x3 + 0.1*x4 - x5 + 0.3*x6 + 0.2*x7 - 0.1*x8 + rnormal()
generate double yb = (0.5*x1 - 0.5*x2 + 0.25*x3 + 0.3*x4 - 0.2*x5 + logit(runiform())) > 0
generate double yc = max(0, x1 - 0.5*x2 + 0.25*x3 + rnormal())
timer clear
* ---- workloads: one command per timer
timer on 1
matrix accum A = x1-x8
timer off 1
timer on 2
quietly _regress y x1-x8
timer off 2
timer on 3
quietly _regress y x1-x8, robust
timer off 3
timer on 4
quietly _logit yb x1-x5
timer off 4
timer on 5
quietly _probit yb x1-x5
timer off 5
timer on 6
quietly _tobit yc x1-x5, ll(0)
timer off 6
timer on 7
quietly _qreg y x1-x5
timer off 7
* ---- end
timer list

* The models of stats/ over 1,000,000 observations, each command timed by
* its own timer (timer list at the end): Cox regression with Breslow and
* Efron ties (exponential times rounded to 0.001, so nearly every failure
* time is tied), its robust variance and martingale residuals, and the
* multinomial and ordered models with 4 outcomes.
*   build/orvex -q -b do bench/stats_models.do
set obs 1000000
set seed 20261217
forvalues j = 1/5 {
    generate double x`j' = rnormal()
}
generate double t = round(-ln(runiform()) * exp(-(0.5*x1 - 0.3*x2 + 0.2*x3)), 0.001) + 0.001
generate d = runiform() < 0.9
generate double u = 0.5*x1 - 0.5*x2 + 0.25*x3 + logit(runiform())
generate y = 1 + (u > -1) + (u > 0) + (u > 1)
timer clear
timer on 1
quietly cox t x1-x5, dead(d)
timer off 1
timer on 2
quietly cox t x1-x5, dead(d) efron
timer off 2
timer on 3
quietly cox t x1-x5, dead(d) robust
timer off 3
timer on 4
quietly cox t x1-x5, dead(d) mgale(mg)
timer off 4
timer on 5
quietly _mlogit y x1-x5
timer off 5
timer on 6
quietly _ologit y x1-x5
timer off 6
timer on 7
quietly _oprobit y x1-x5
timer off 7
timer list

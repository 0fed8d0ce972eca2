* _reg_to_anova, buildit after _regress y i.a##i.b with a of 20 levels and b
* of 10 levels (231 columns) over 200,000 observations: the anova step
* should take at most 1 s. Run: build/orvex -q -b do bench/anova_reg.do and
* read the timers at the end of anova_reg.log (timer 1 the regression,
* timer 2 the anova step, three runs each).
set obs 200000
set seed 20261218
generate a = 1 + floor(runiform()*20)
generate b = 1 + floor(runiform()*10)
generate double y = a/4 + b/3 + rnormal()
timer clear
forvalues r = 1/3 {
    timer on 1
    quietly _regress y i.a##i.b
    timer off 1
    timer on 2
    quietly _reg_to_anova, buildit
    timer off 2
}
timer list

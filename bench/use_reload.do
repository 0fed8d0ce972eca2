* use over data in memory against use into an empty memory: 10,000,000
* observations of three doubles (240 MB), five rounds, each round a use
* after clear (timer 1) and a use with the same data in memory (timer 2).
* The ratio of the two is printed at the end; target: at most 1.2.
* Run as: build/orvex -q -b do bench/use_reload.do (the log is use_reload.log)
set obs 10000000
set seed 20261229
generate double x = runiform()
generate double y = runiform()
generate double z = runiform()
save use_reload_data, replace
timer clear
forvalues r = 1/5 {
    clear
    timer on 1
    use use_reload_data, clear
    timer off 1
    timer on 2
    use use_reload_data, clear
    timer off 2
}
assert _N == 10000000
timer list
quietly timer list 1
scalar empty = r(t1) / r(nt1)
quietly timer list 2
scalar over = r(t2) / r(nt2)
display "use into an empty memory " %6.4f empty " s, over data in memory " %6.4f over " s, ratio " %4.2f over / empty
erase use_reload_data.dta

* _svy(): means of 10 variables and their linearized variance over
* 1,000,000 observations in 1,000 strata of 10 sampling units each, the data
* read through views as an estimation command reads them. Timer 1 is the
* kernel call; bench/svy_means.py runs this job beside R's survey package.
set obs 1000000
set seed 20261218
forvalues j = 1/10 {
    generate double x`j' = rnormal()
}
generate double st = ceil(_n / 1000)
generate double psu = ceil(_n / 100)
generate double w = 1 + runiform()
generate double one = 1
vima:
qv_view(X, ., ("x1","x2","x3","x4","x5","x6","x7","x8","x9","x10"))
qv_view(S, ., "st"); qv_view(U, ., "psu"); qv_view(W, ., "w"); qv_view(G, ., "one")
b = V = 0; Vs = J(0, 0, .)
end
timer clear
timer on 1
vima: _svy(b, V, Vs, Vg=., n=., s=., c=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 2, X, J(0,1,.), G, J(0,2,.), 1, W, 1, J(0,0,.), S, U, J(0,0,.), 1, 0)
timer off 1
vima: printf("svy_check %g %g %g\n", rows(V), n[3], n[4])
timer list

* _robust_work(): the linearized variance of the scores of one equation with
* 9 covariates and a constant (K = 10) over 1,000,000 observations, one stage
* with 1,000 strata of 2 sampling units each, the data read through views as
* an estimation command reads them. Timer 1 is the kernel call;
* bench/robust_work.py runs this job beside numpy.
set obs 1000000
set seed 20261219
forvalues j = 1/9 {
    generate double x`j' = rnormal()
}
generate double s = rnormal()
generate double st = ceil(_n / 1000)
generate double psu = ceil(_n / 500)
generate double w = 1 + runiform()
generate double one = 1
vima:
qv_view(X, ., ("x1","x2","x3","x4","x5","x6","x7","x8","x9"))
qv_view(S, ., "s"); qv_view(ST, ., "st"); qv_view(U, ., "psu"); qv_view(W, ., "w"); qv_view(G, ., "one")
V = 0; n = .; none = J(0, 0, .)
end
timer clear
timer on 1
vima: rc = _robust_work(V, none, none, n, ps=., pw=., a1=., a2=., a3=., J(0,1,.), S, &X, 1, none, G, W, 0, 1, none, ST, U, none, 1, 1)
timer off 1
* The same variance from matrix code: unit totals of w s (x, 1), centred
* within each stratum of two units, times n/(n-1) = 2.
vima:
Z = (X, J(rows(X), 1, 1)) :* (W :* S)
T = J(2000, 10, 0)
for (u = 1; u <= 2000; u++) T[u, .] = colsum(Z[|(u - 1) * 500 + 1, 1 \ u * 500, 10|])
D = T - (T[(1::2000) :+ (mod((0::1999), 2) :== 0) :- (mod((0::1999), 2) :== 1), .] + T) / 2
Vref = 2 * D' * D
printf("robust_check %g %g %g %g %g\n", rc, rows(V), n[2], n[3], mreldif(V, Vref) < 1e-10)
end
timer list

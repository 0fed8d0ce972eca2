* cox with factor-variable covariates and the Schoenfeld residuals asked
* alone, against R's survival::coxph on the same data (eps 1e-12):
*   coxph(Surv(t,d) ~ x + factor(g))        ties breslow and efron, robust
*   coxph(Surv(t,d) ~ factor(g):x + h)      the interaction i.g#c.x
*   coxph(Surv(t,d) ~ x + g)                residuals "schoenfeld", "scaledsch"
*   coxph(Surv(t,d) ~ x) in each group of h    by-groups, residuals
* Agreement to 1e-7 relative.
set obs 30
generate t = 1 + mod(7*_n, 6)
generate d = mod(_n, 5) != 0
generate x = mod(3*_n, 7)
generate g = 1 + mod(_n, 3)
generate h = mod(_n, 2)
program define near
    args a b
    assert reldif(`a', `b') < 1e-7
end

* Breslow: the base level is an omitted column of coefficient 0; the LR
* test counts the three columns that are not omitted.
cox t x i.g, dead(d) nolog
assert colsof(e(b)) == 4 & e(df_m) == 3 & e(N) == 30
near _b[x] -0.0409438089673451
assert _b[1b.g] == 0
near _b[2.g] -0.605827981301159
near _b[3.g] -1.41873231825863
matrix V = e(V)
near V[1,1] 0.0104572678027885
near V[3,3] 0.300797302166736
near V[4,3] 0.169039401751009
near V[4,1] -0.00120385546165503
near e(ll) -62.1479763208393
near e(ll_0) -64.9435147464588
near e(chi2) 5.591076851239

* Robust: the sandwich (R's robust variance times N/(N-1)) and a Wald test
* of the columns not omitted.
cox t x i.g, dead(d) nolog robust
matrix V = e(V)
near V[1,1] 0.00505842820830641
near V[4,3] 0.141955767651853
near V[4,4] 0.381308093815836
assert e(df_m) == 3
near e(chi2) 6.22001063593031

* Efron, with a score residual per column (the base column's is 0).
cox t x i.g, dead(d) efron nolog esr(e*) mgale(m)
near _b[x] -0.0276434647380596
near _b[3.g] -1.60868960736124
foreach v in e1 e2 e3 e4 m {
    generate double q`v' = `v'^2
    quietly summarize q`v'
    scalar ss_`v' = r(sum)
}
near ss_e1 52.9028989795411
assert ss_e2 == 0
near ss_e3 3.34847546106788
near ss_e4 3.29084863424573
near ss_m 18.5940165067432

* An interaction of a factor with a continuous variable.
cox t i.g#c.x h, dead(d) nolog
near _b[1b.g#c.x] 0.178584868023331
near _b[2.g#c.x] -0.105473506874101
near _b[3.g#c.x] -0.134287150600436
near _b[h] -0.907762569318778

* Schoenfeld and scaled Schoenfeld residuals without esr(): sums over the
* failures that do not depend on the order of tied failures.
cox t x g, dead(d) nolog schoenfeld(s*) scaledsch(z*)
assert !missing(s1) & !missing(z2) if d
assert missing(s1) & missing(z2) if !d
foreach v in s1 s2 z1 z2 {
    generate double q`v' = `v'^2
    quietly summarize q`v'
    scalar ss_`v' = r(sum)
}
generate double ts1 = s1*t
generate double ts2 = s2*t
quietly summarize ts1
near r(sum) 15.585142801648
quietly summarize ts2
near r(sum) -1.14056050760722
near ss_s1 98.1600433013708
near ss_s2 9.49729699719292
near ss_z1 6.27287052048977
near ss_z2 66.0460400658862

* Under by, the option variables are made in the first group and filled
* by every group.
sort h
by h: cox t x, dead(d) nolog mgale(mm) basesurv(bs) esr(es*)
assert !missing(mm) & !missing(bs) & !missing(es1)
generate double qmm = mm^2
generate double qes = es1^2
quietly summarize qmm
near r(sum) 12.6784851388731
quietly summarize qes
near r(sum) 38.1517077927898

* _robust_work(): design-based variances of totals against R's survey
* package (robust_oracle.R), the counts it returns, its single-unit
* treatments and its refusals.
vima:
st  = (1,1,1,1,1, 2,2,2,2, 3,3,3,3,3)'
psu = (1,1,2,2,3, 4,4,5,5, 6,6,7,8,8)'
ssu = (1,2,3,4,5, 6,7,8,9, 10,11,12,13,14)'
w   = (2,3,1.5,2,4, 1,2.5,3,1, 2,2,1.5,3,2.5)'
y   = (3.1,4.2,1.7,5.5,2.0, 6.3,1.1,2.8,3.9, 4.4,0.6,2.2,5.1,3.3)'
x   = (1,2,3,1,2, 3,1,2,3, 1,2,3,1,2)'
sub = (1,1,0,1,1, 0,1,1,1, 1,0,1,1,0)'
N1  = (10,10,10,10,10, 6,6,6,6, 9,9,9,9,9)'
N2  = (5,5,4,4,1, 4,4,3,3, 2,2,1,4,4)'
one = J(14, 1, 1)

// Ends the job with 9 when a check fails.
void ok(real scalar c)
{
    if (!c) exit(9)
}

// The variance of the weighted totals of the scores s (one equation with a
// constant, covariates X when given); the return code in rc, the counts in n.
real matrix rw(real colvector s, real matrix X, real colvector w,
               real matrix strata, real matrix units, real matrix fpc,
               real colvector sub, real scalar single, real scalar stages,
               real matrix post, rc, n)
{
    real matrix V, Vs, Vss, ps, pw, a1, a2, a3
    pointer rowvector p
    V = 0; Vs = J(0, 0, .); Vss = J(0, 0, .); n = .; ps = pw = a1 = a2 = a3 = .
    p = (rows(X) ? &X : NULL)
    rc = _robust_work(V, Vs, Vss, n, ps, pw, a1, a2, a3, J(0, 1, .), s, p, 1,
                      J(0, 1, .), sub, w, 0, stages, fpc, strata, units, post, single, 1)
    return(V)
}
none = J(0, 0, .)
end

* One stage: strata and first-stage units.
vima: V = rw(y, none, w, st, psu, none, one, 1, 1, none, rc=., n=.)
vima: ok(rc == 0 & reldif(V, 417.3424999999998) < 1e-12)
vima: ok(n == (14, 3, 8, sum(w), 14, sum(w), 0, 0, 0))
* Two coefficients: the scores times x, then the constant.
vima: V = rw(y, x, w, st, psu, none, one, 1, 1, none, rc=., n=.)
vima: ok(mreldif(V, (703.12499999999966, 511.90249999999986 \ 511.90249999999986, 417.3424999999998)) < 1e-12)
* Population sizes, then two stages with population sizes at both.
vima: V = rw(y, none, w, st, psu, N1, one, 1, 1, none, rc=., n=.)
vima: ok(rc == 0 & reldif(V, 281.14508333333322) < 1e-12)
vima: V = rw(y, none, w, st, (psu, ssu), (N1, N2), one, 1, 2, none, rc=., n=.)
vima: ok(rc == 0 & reldif(V, 311.86242499999986) < 1e-12)
* Observations as units.
vima: V = rw(y, none, w, st, none, none, one, 1, 1, none, rc=., n=.)
vima: ok(rc == 0 & reldif(V, 254.6925) < 1e-12)
* A subpopulation: stratum counts stay, N_sub and its weight are the members'.
vima: V = rw(y, none, w, st, psu, none, sub, 1, 1, none, rc=., n=.)
vima: ok(rc == 0 & reldif(V, 292.6925) < 1e-12)
vima: ok(n == (14, 3, 8, sum(w), 10, sum(w :* sub), 0, 0, 0))
* Poststratified on x with population sizes 20, 25, 15.
vima: V = rw(y, none, w, st, psu, none, one, 1, 1, (x, 20*(x:==1) + 25*(x:==2) + 15*(x:==3)), rc=., n=.)
vima: ok(rc == 0 & reldif(V, 309.11868395229152) < 1e-12)

* A fourth stratum holding one unit, under each single-unit treatment.
vima:
st4 = st \ 4; psu4 = psu \ 9; w4 = w \ 2; y4 = y \ 2.5; one4 = one \ 1
V0 = rw(y4, none, w4, st4, psu4, none, one4, 0, 1, none, rc0=., n0=.)
V1 = rw(y4, none, w4, st4, psu4, none, one4, 1, 1, none, rc1=., n1=.)
V2 = rw(y4, none, w4, st4, psu4, none, one4, 2, 1, none, rc2=., n2=.)
V3 = rw(y4, none, w4, st4, psu4, none, one4, 3, 1, none, rc3=., n3=.)
end
vima: ok(rc0 == 0 & V0 == 0 & n0[8] == 1 & n0[2] == 4)
vima: ok(reldif(V1, 417.3424999999998) < 1e-12 & n1[8] == 1)
vima: ok(reldif(V2, 556.45666666666637) < 1e-12)
* Centred: the single unit's total 2 * 2.5 about the grand mean of the scores.
vima: ok(reldif(V3, V1 + (5 - sum(w4 :* y4) / sum(w4))^2) < 1e-12)

* A stratum without subpopulation members is omitted: counted in slot 9,
* left out of slots 1-4, and its observations leave the sample.
vima:
s2 = sub; s2[6..9] = J(4, 1, 0)
V = 0; n = .; touse = one
r = _robust_work(V, J(0,0,.), J(0,0,.), n, ps=., pw=., a1=., a2=., a3=., J(0,1,.), y, NULL, 1,
                 touse, s2, w, 0, 1, none, st, psu, none, 1, 1)
end
vima: ok(r == 0 & n[9] == 1 & n[2] == 2 & n[3] == 6 & n[1] == 10)
vima: ok(n[4] == sum(w) - 7.5 & touse == (J(5,1,1) \ J(4,1,0) \ J(5,1,1)))

* Finite population corrections: census, rates and sizes checked.
vima: V = rw(y, none, w, st, psu, one, one, 1, 1, none, rc=., n=.)
vima: ok(rc == 0 & n[7] == 1 & V == 0)
vima: f = N1; f[1..5] = J(5, 1, 2); V = rw(y, none, w, st, psu, f, one, 1, 1, none, rc=., n=.)
vima: ok(rc == 9)
vima: f = N1; f[6..9] = J(4, 1, -0.5); V = rw(y, none, w, st, psu, f, one, 1, 1, none, rc=., n=.)
vima: ok(rc == 7)
vima: f = J(14, 1, 100); f[2] = 100.0001; V = rw(y, none, w, st, psu, f, one, 1, 1, none, rc=., n=.)
vima: ok(rc == 8)
vima: V = rw(y, none, w, st, psu, 0.25 * one, one, 1, 1, none, rc=., n=.)
vima: ok(reldif(V, 0.75 * 417.3424999999998) < 1e-12)
* Poststratum sizes must agree within a poststratum to 1e-7 relative.
vima: ps = (x, J(14, 1, 50)); ps[3, 2] = 50.000001; V = rw(y, none, w, st, psu, none, one, 1, 1, ps, rc=., n=.)
vima: ok(rc == 0)
vima: ps[3, 2] = 50.00001; V = rw(y, none, w, st, psu, none, one, 1, 1, ps, rc=., n=.)
vima: ok(rc == 6)
vima: ps[3, 2] = -50; V = rw(y, none, w, st, psu, none, one, 1, 1, ps, rc=., n=.)
vima: ok(rc == 5)

* Return codes and refusals.
vima: V = 7; ok(_robust_work(V, none, none, n=., ps=., pw=., a1=., a2=., a3=., J(0,1,.), J(0,1,.), NULL, 1, none, J(0,1,.), J(0,1,.), 0, 1, none, none, none, none, 1, 1) == 1 & V == 7)
vima: V = rw(y, none, w, st, psu, none, one, 1, 1, none, rc=., n=.)
capture vima: _robust_work(V, none, none, n, ps, pw, a1=., a2=., a3=., J(0,1,.), y, NULL, 0, none, one, w, 0, 1, none, st, psu, none, 1, 1)
if !(_rc == 100) error 9
vima: ok(_robust_work(V, none, none, n, ps, pw, a1, a2, a3, J(0,1,.), y, NULL, 1, none, one, w, 3, 1, none, st, psu, none, 1, 1) == 4)
capture vima: _robust_work(V, none, none, n, ps, pw, a1, a2, a3, J(0,1,.), y, NULL, 1, none, one, w, 0, 1, none, st, psu, none, 1.5, 1)
if !(_rc == 3300) error 9
capture vima: _robust_work(V, none, none, n, ps, pw, a1, a2, a3, J(0,1,.), y, NULL, 1, none, one, w, 0, 1, none, st, psu, none, 4, 1)
if !(_rc == 3300) error 9
* Out-of-range observation numbers in the scan order, and poststratum
* numbers that are not whole or below 1, are refused.
capture vima: _robust_work(V, none, none, n, ps, pw, a1, a2, a3, (1::13) \ 15, y, NULL, 1, none, one, w, 0, 1, none, st, psu, none, 1, 1)
if !(_rc == 3300) error 9
vima: ok(_robust_work(V, none, none, n, ps, pw, a1, a2, a3, (1::14), y, NULL, 1, none, one, w, 0, 1, none, st, psu, none, 1, 1) == 0 & reldif(V, 417.3424999999998) < 1e-12)
capture vima: _robust_work(V, none, none, n, ps, pw, a1, a2, a3, J(0,1,.), y, NULL, 1, none, one, w, 0, 1, none, st, psu, (x :- 0.5, J(14,1,20)), 1, 1)
if !(_rc == 3300) error 9
capture vima: _robust_work(V, none, none, n, ps, pw, a1, a2, a3, J(0,1,.), y, NULL, 1, none, one, w, 0, 1, none, st, psu, (x :- 1, J(14,1,20)), 1, 1)
if !(_rc == 3300) error 9
* Two stages without fpc: every cumulative fraction is 1, the later stage
* adds its own term.
vima: V = rw(y, none, w, st, (psu, ssu), none, one, 1, 2, none, rc=., n=.)
vima: ok(rc == 0 & V > 417.3424999999998 & V < .)

* Frequency weights with observations as units equal the expanded sample
* with unit weights; the simple-random-sampling variance of the whole sample
* is T * sum(w y^2) / (N - 1) for scores y.
vima:
fw = (1,2,1,3,2, 1,1,2,2, 3,1,1,2,1)'
ex = J(0, 1, .); ey = J(0, 1, .)
for (i = 1; i <= 14; i++) {
    ex = ex \ J(fw[i], 1, st[i]); ey = ey \ J(fw[i], 1, y[i])
}
V = 0; n = .; Vs = 0; Vss = 0
ok(_robust_work(V, Vs, Vss, n, ps=., pw=., a1=., a2=., a3=., J(0,1,.), y, NULL, 1, none, one, fw, 1, 1, none, st, none, none, 1, 1) == 0)
e1 = J(rows(ey), 1, 1)
Ve = 0; ne = .; Vse = 0; Vsse = 0
ok(_robust_work(Ve, Vse, Vsse, ne, ps=., pw=., a1=., a2=., a3=., J(0,1,.), ey, NULL, 1, none, e1, e1, 0, 1, none, ex, none, none, 1, 1) == 0)
ok(reldif(V, Ve) < 1e-12 & n == ne & n[1] == 23)
ok(reldif(Vse, sum(ey:^2) * 23 / 22) < 1e-12 & reldif(Vs, Vse) < 1e-12)
end

* touse given as a view of the data: the omitted stratum's observations leave
* the simple-random-sampling variances as they do with an array.
clear
set obs 14
gen t = 1
vima:
s2 = sub; s2[6..9] = J(4, 1, 0)
Va = 0; Vsa = 0; Vssa = 0; na = .; ta = J(14, 1, 1)
r1 = _robust_work(Va, Vsa, Vssa, na, ps=., pw=., a1=., a2=., a3=., J(0,1,.), y, NULL, 1,
                  ta, s2, w, 0, 1, none, st, psu, none, 1, 1)
qv_view(tv, ., "t")
Vv = 0; Vsv = 0; Vssv = 0; nv = .
r2 = _robust_work(Vv, Vsv, Vssv, nv, ps=., pw=., a1=., a2=., a3=., J(0,1,.), y, NULL, 1,
                  tv, s2, w, 0, 1, none, st, psu, none, 1, 1)
end
vima: ok(r1 == 0 & r2 == 0 & tv == ta & Vv == Va & nv == na)
vima: ok(reldif(Vsv, Vsa) < 1e-14 & reldif(Vssv, Vssa) < 1e-14)


* The same with poststrata (the omitted stratum's scores are then not zero)
* and a scan order given, under which the view is read from a copy: the
* design-effect pass sees the zeros written for the omitted stratum.
replace t = 1
vima:
pst = (x, 20*(x:==1) + 25*(x:==2) + 15*(x:==3))
Va = 0; Vsa = 0; Vssa = 0; na = .; ta = J(14, 1, 1)
r1 = _robust_work(Va, Vsa, Vssa, na, ps=., pw=., a1=., a2=., a3=., (1::14), y, NULL, 1,
                  ta, s2, w, 0, 1, none, st, psu, pst, 1, 1)
Vv = 0; Vsv = 0; Vssv = 0; nv = .
r2 = _robust_work(Vv, Vsv, Vssv, nv, ps=., pw=., a1=., a2=., a3=., (1::14), y, NULL, 1,
                  tv, s2, w, 0, 1, none, st, psu, pst, 1, 1)
end
vima: ok(r1 == 0 & r2 == 0 & tv == ta & Vv == Va & nv == na & Vsa > 0)
vima: ok(reldif(Vsv, Vsa) < 1e-14 & reldif(Vssv, Vssa) < 1e-14)

* Views read a window of rows at a time: over 10,000 observations, with
* strata and units that straddle the window boundaries, views give exactly
* the figures of the same data held as arrays, one stage with population
* sizes and two stages, and also when a scan order is given.
clear
set obs 10000
set seed 12345
generate double s = rnormal()
generate double x1 = rnormal()
generate double x2 = runiform()
generate double w = 1 + runiform()
generate double st = ceil(_n / 2500)
generate double psu = ceil(_n / 300)
generate double ssu = ceil(_n / 70)
generate double fpc = 40 + st
generate double sub = runiform() < 0.8
vima:
qv_view(Sv, ., "s"); qv_view(Xv, ., ("x1", "x2")); qv_view(Wv, ., "w"); qv_view(STv, ., "st")
qv_view(Uv, ., ("psu", "ssu")); qv_view(Fv, ., "fpc"); qv_view(SBv, ., "sub")
Sa = qv_data(., "s"); Xa = qv_data(., ("x1", "x2")); Wa = qv_data(., "w"); STa = qv_data(., "st")
Ua = qv_data(., ("psu", "ssu")); Fa = qv_data(., "fpc"); SBa = qv_data(., "sub")
void same(S, X, W, ST, U, F, SB, Sa, Xa, Wa, STa, Ua, Fa, SBa, real scalar stages, real colvector ord)
{
    real matrix V1, V2, Vs1, Vs2, Vss1, Vss2, n1, n2, U1, U2, F1, F2
    V1 = V2 = 0; Vs1 = Vs2 = Vss1 = Vss2 = 0; n1 = n2 = .
    U1 = (stages == 1 ? U[., 1] : U); U2 = (stages == 1 ? Ua[., 1] : Ua)
    F1 = (stages == 1 ? F : J(0, 0, .)); F2 = (stages == 1 ? Fa : J(0, 0, .))
    if (stages == 1) {
        ok(_robust_work(V1, Vs1, Vss1, n1, ps=., pw=., a1=., a2=., a3=., ord, S, &X, 1, J(0,0,.), SB, W, 0, 1, F, ST, U[., 1], J(0,0,.), 1, 1) == 0)
    } else {
        ok(_robust_work(V1, Vs1, Vss1, n1, ps=., pw=., a1=., a2=., a3=., ord, S, &X, 1, J(0,0,.), SB, W, 0, 2, J(0,0,.), ST, U, J(0,0,.), 1, 1) == 0)
    }
    ok(_robust_work(V2, Vs2, Vss2, n2, ps=., pw=., a1=., a2=., a3=., ord, Sa, &Xa, 1, J(0,0,.), SBa, Wa, 0, stages, F2, STa, U2, J(0,0,.), 1, 1) == 0)
    ok(V1 == V2 & Vs1 == Vs2 & Vss1 == Vss2 & n1 == n2 & rows(V1) == 3 & V1[1,1] > 0 & V1[1,1] < .)
}
same(Sv, Xv, Wv, STv, Uv, Fv, SBv, Sa, Xa, Wa, STa, Ua, Fa, SBa, 1, J(0, 1, .))
same(Sv, Xv, Wv, STv, Uv, Fv, SBv, Sa, Xa, Wa, STa, Ua, Fa, SBa, 2, J(0, 1, .))
same(Sv, Xv, Wv, STv, Uv, Fv, SBv, Sa, Xa, Wa, STa, Ua, Fa, SBa, 1, (1::10000))
end

* _svy(): estimates and design-based variances of means, totals and ratios
* against R's survey package (svy_oracle.R), the summary vector, the
* single-unit treatments, the simple-random-sampling variances and the
* refusals.
vima:
st  = (1,1,1,1,1, 2,2,2,2, 3,3,3,3,3)'
psu = (1,1,2,2,3, 4,4,5,5, 6,6,7,8,8)'
ssu = (1,2,3,4,5, 6,7,8,9, 10,11,12,13,14)'
w   = (2,3,1.5,2,4, 1,2.5,3,1, 2,2,1.5,3,2.5)'
y   = (3.1,4.2,1.7,5.5,2.0, 6.3,1.1,2.8,3.9, 4.4,0.6,2.2,5.1,3.3)'
x   = (1,2,3,1,2, 3,1,2,3, 1,2,3,1,2)'
grp = (1,2,1,2,2, 1,1,2,2, 1,2,1,1,2)'
N1  = (10,10,10,10,10, 6,6,6,6, 9,9,9,9,9)'
N2  = (5,5,4,4,1, 4,4,3,3, 2,2,1,4,4)'
one = J(14, 1, 1)
none = J(0, 0, .)

// Ends the job with 9 when a check fails.
void ok(real scalar c)
{
    if (!c) exit(9)
}

// The variance of estimator est for the columns of X in the groups grp;
// the estimates in b, their status in s, the summary in n, the simple-random-
// sampling variances in Vs and Vg when srs is set.
real matrix sv(real scalar est, real matrix X, real colvector w, real colvector grp,
               real matrix strata, real matrix units, real matrix fpc, real scalar stages,
               real matrix post, real scalar single, real scalar srs, b, s, n, Vs, Vg)
{
    real matrix V, cnt, ws, ps, pw, sd, sw, a13, a14, a15
    V = 0; Vs = (srs ? 0 : J(0, 0, .)); Vg = .
    _svy(b, V, Vs, Vg, n, s, cnt, ws, ps, pw, sd, sw, a13, a14, a15, est, X, J(0, 1, .), grp,
         J(0, 2, .), 1, w, stages, fpc, strata, units, post, single, 0)
    return(V)
}
end

* A weighted mean, two strata of two units each, and its summary vector.
vima:
sx = (1::8); sw = (1,2,1,2,1,2,1,2)'; sst = (1,1,1,1,2,2,2,2)'; su = (1,1,2,2,3,3,4,4)'
V = sv(2, sx, sw, J(8,1,1), sst, su, none, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
end
vima: ok(reldif(b, 4.66666666666666696) < 1e-14 & reldif(V, 0.49999999999999994) < 1e-13)
vima: ok(n == (8, 1, 2, 4, 12, 8, 12, 0, 0, 0) & s == 0)

* Means of two variables, one stage of strata and units.
vima: V = sv(2, (y, x), w, one, st, psu, none, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(mreldif(b, (3.179032258064516281, 1.790322580645161255)) < 1e-14)
vima: ok(mreldif(V, (0.130191264600371753, -0.020693594135921107 \ -0.020693594135921107, 0.021476162967599004)) < 1e-12)
vima: ok(n == (14, 1, 3, 8, sum(w), 14, sum(w), 0, 0, 0))
* Means within two groups: the covariance of the group estimates.
vima: V = sv(2, y, w, grp, st, psu, none, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(mreldif(b, (3.348148148148148096, 3.048571428571428488)) < 1e-14)
vima: ok(mreldif(V, (0.268218711014016509, -0.054006405195823205 \ -0.054006405195823205, 0.323738762182423923)) < 1e-12)
vima: ok(n[2] == 2 & n[6] == 14)
* Totals and a ratio.
vima: V = sv(1, (y, x), w, one, st, psu, none, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(mreldif(b, (98.55, 55.5)) < 1e-14 & mreldif(V, (417.3424999999998, 65.16249999999998 \ 65.16249999999998, 23.749999999999996)) < 1e-12)
vima: V = sv(3, (y, x), w, one, st, psu, none, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(reldif(b, 1.775675675675675524) < 1e-14 & reldif(V, 0.084672312333655173) < 1e-12)
* Population sizes; two stages with population sizes at both (the second
* stage's strata are the first-stage units); observations as units.
vima: V = sv(2, y, w, one, st, psu, N1, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(reldif(V, 0.088689487457061914) < 1e-12)
vima: V = sv(2, y, w, one, st, (psu, ssu), (N1, N2), 2, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(reldif(V, 0.11555056147207259) < 1e-12)
vima: V = sv(2, y, w, one, st, none, none, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(reldif(V, 0.21441929074975011) < 1e-12)
* Poststratified on x with population sizes 20, 25 and 15.
vima: ps = (x, 20*(x:==1) + 25*(x:==2) + 15*(x:==3))
vima: V = sv(2, y, w, one, st, psu, none, 1, ps, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(reldif(b, 3.184196651674162659) < 1e-14 & reldif(V, 0.085866301097858755) < 1e-12)
vima: V = sv(1, y, w, one, st, psu, none, 1, ps, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(reldif(b, 191.05179910044978) < 1e-13 & reldif(V, 309.11868395229152) < 1e-12)

* Poststratified ratio; poststratified means and totals within two groups
* (every observation's score reaches every group's estimates).
vima: V = sv(3, (y, x), w, one, st, psu, none, 1, ps, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(reldif(b, 1.661319992177824112) < 1e-14 & reldif(V, 0.023373813531364196) < 1e-12)
vima: V = sv(2, y, w, grp, st, psu, none, 1, ps, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(mreldif(b, (3.293216463414634365, 3.085416269765669739)) < 1e-14)
vima: ok(mreldif(V, (0.198191357643577842, -0.035492880588341283 \ -0.035492880588341283, 0.218716845315072544)) < 1e-12)
vima: V = sv(1, y, w, grp, st, psu, none, 1, ps, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(mreldif(b, (93.928260869565221, 97.123538230884549)) < 1e-14)
vima: ok(mreldif(V, (432.615058695652124, -335.090436274636943 \ -335.090436274636943, 546.684497805913225)) < 1e-12)
* Two stages with a population size at the first stage only (a rate of 0 at
* the second): the second stage's terms carry the first stage's sampling
* fraction.
vima: V = sv(2, y, w, one, st, (psu, ssu), (N1, J(14, 1, 0)), 2, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(reldif(V, 0.16219774969924883) < 1e-12)

* Direct standardization over x with weights 0.2, 0.5 and 0.3.
vima:
sdz = (x, 0.2*(x:==1) + 0.5*(x:==2) + 0.3*(x:==3))
b = V = 0; Vs = J(0, 0, .)
_svy(b, V, Vs, Vg=., n=., s=., cnt=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 2, y, J(0,1,.), one,
     sdz, 1, w, 1, none, st, psu, none, 1, 0)
end
vima: ok(reldif(b, 3.05494902548725644) < 1e-14 & reldif(V, 0.10088859733479487) < 1e-12)
vima: ok(mreldif(sd, (0.2 \ 0.5 \ 0.3)) < 1e-15 & sw == (sum(w :* (x:==1)) \ sum(w :* (x:==2)) \ sum(w :* (x:==3))))

* Standardized ratio, and a standardized mean under poststratification,
* against the variance of numerically differentiated estimators
* (svy_influence.py).
vima:
ps2 = (1 :+ (st :== 3), 30 :- 5 * (st :== 3))
b = V = 0
_svy(b, V, J(0,0,.), Vg=., n=., s=., c=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 2, y, J(0,1,.), one,
     sdz, 1, w, 1, none, st, psu, ps2, 1, 0)
end
vima: ok(reldif(b, 3.0125823349264009) < 1e-14 & reldif(V, 0.1302814561274302) < 1e-7)
vima: ok(ps == (30, 25) & mreldif(pw, (sum(w[1..9]), sum(w[10..14]))) < 1e-15)
vima:
b = V = 0
_svy(b, V, J(0,0,.), Vg=., n=., s=., c=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 3, (y, x), J(0,1,.), one,
     sdz, 1, w, 1, none, st, psu, none, 1, 0)
end
vima: ok(reldif(b, 1.750017991004498) < 1e-14 & reldif(V, 0.032140706593465622) < 1e-7)

* A fourth stratum holding one unit, under each single-unit treatment.
vima:
st4 = st \ 4; psu4 = psu \ 9; w4 = w \ 2; y4 = y \ 2.5; one4 = one \ 1
V0 = sv(2, y4, w4, one4, st4, psu4, none, 1, none, 0, 1, b0=., s=., n0=., Vs0=., Vg=.)
V1 = sv(2, y4, w4, one4, st4, psu4, none, 1, none, 1, 0, b1=., s=., n1=., Vs=., Vg=.)
V2 = sv(2, y4, w4, one4, st4, psu4, none, 1, none, 2, 0, b=., s=., n=., Vs=., Vg=.)
V3 = sv(2, y4, w4, one4, st4, psu4, none, 1, none, 3, 0, b=., s=., n=., Vs=., Vg=.)
end
vima: ok(V0 == 0 & Vs0 == 0 & n0[9] == 1 & n0[3] == 4 & reldif(b0, b1) < 1e-15)
vima: ok(reldif(V1, 0.11667274580262932) < 1e-12 & n1[9] == 1)
vima: ok(reldif(V2, 0.15556366107017242) < 1e-12)
* Centred: the single unit's score total about the grand mean (0 for a mean).
vima: ok(reldif(V3, V1 + (2 * (2.5 - b1) / sum(w4))^2) < 1e-12)

* Finite population corrections: a rate, a census, counts below the units.
vima: V = sv(1, y, w, one, st, psu, 0.25 * one, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(reldif(V, 0.75 * 417.3424999999998) < 1e-12 & n[8] == 0)
vima: V = sv(1, y, w, one, st, psu, one, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ok(V == 0 & n[8] == 1)
* A population of 40 over 10 sampled units: factor 1 - 10/40; 8 is too few.
vima:
tx = (1::10); tw = J(10, 1, 1) + mod(tx, 3)
Va = sv(1, tx, tw, J(10,1,1), J(10,1,1), tx, none, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
Vb = sv(1, tx, tw, J(10,1,1), J(10,1,1), tx, J(10,1,40), 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
end
vima: ok(reldif(Vb, 0.75 * Va) < 1e-14 & Va > 0)
capture vima: V = sv(1, tx, tw, J(10,1,1), J(10,1,1), tx, J(10,1,8), 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
if !(_rc == 462) error 9
vima: t = N1; t[2] = 10.5
capture vima: V = sv(1, y, w, one, st, psu, t, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
if !(_rc == 461) error 9
vima: t = N1; t[6..9] = J(4, 1, -0.5)
capture vima: V = sv(1, y, w, one, st, psu, t, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
if !(_rc == 460) error 9

* A first-stage stratum without group members is empty: counted in slot 10,
* left out of slots 1, 3, 4 and 5, and its subpopulation entries are zeroed.
vima:
g2 = grp; g2[6..9] = J(4, 1, 0); sub = one; V = 0
_svy(b=., V, J(0,0,.), Vg=., n=., s=., c=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 2, y, sub, g2,
     J(0,2,.), 1, w, 1, none, st, psu, none, 1, 0)
end
vima: ok(n[10] == 1 & n[1] == 10 & n[3] == 2 & n[4] == 6 & n[5] == sum(w) - 7.5 & n[6] == 10)
vima: ok(sub == (J(5,1,1) \ J(4,1,0) \ J(5,1,1)) & a13 == 2)

* Simple-random-sampling variances: overall and within the group.
vima:
V = sv(2, y, w, one, st, psu, none, 1, none, 1, 1, b=., s=., n=., Vs=., Vg=.)
W = sum(w); z = (y :- b) / W
end
vima: ok(reldif(Vs, W / 13 * sum(w :* z:^2)) < 1e-12 & reldif(Vg, W / 13 * sum(w :* z:^2)) < 1e-12)
vima: V = sv(1, y, w, one, st, psu, none, 1, none, 1, 1, b=., s=., n=., Vs=., Vg=.)
vima: ok(reldif(Vs, sum(w :* (W * y :- b):^2) / (13 * W)) < 1e-12 & reldif(Vg, Vs) < 1e-12)
* A group with zero-weight members: they leave the counts of the SRS scaling.
vima:
w0 = w; w0[(2, 4, 5)] = (0, 0, 0)'
V = sv(2, y, w0, grp, st, psu, none, 1, none, 1, 1, b=., s=., n=., Vs=., Vg=.)
g = (grp :== 2); W0 = sum(w0); W2 = sum(w0 :* g); z = g :* (y :- b[2]) / W2
end
vima: ok(reldif(Vs[2,2], W0 / (14 - 1 - 3) * sum(w0 :* z:^2)) < 1e-12)
vima: ok(reldif(Vg[2,2], W2 * sum(w0 :* z:^2) / (4 - 1)) < 1e-12 & n[6] == 11)

* Statuses: a group whose weights are zero, and a zero denominator.
vima: w0 = w :* (grp :== 1); V = sv(2, y, w0, grp, st, psu, none, 1, none, 1, 1, b=., s=., n=., Vs=., Vg=.)
vima: ok(s == (0, 3) & b[2] == 0 & V[2,.] == (0, 0) & V[.,2] == (0 \ 0) & Vs[2,.] == (0, 0) & V[1,1] > 0)
vima: V = sv(3, (y, x :* (grp :== 1)), w, grp, st, psu, none, 1, none, 1, 1, b=., s=., n=., Vs=., Vg=.)
vima: ok(s == (0, 4) & b[2] == 0 & V[2,.] == (0, 0) & V[.,2] == (0 \ 0) & Vg[.,2] == (0 \ 0) & V[1,1] > 0)

* The stratum-multiplier switch: weights holding the multiplier 2 with two
* units per stratum give the plain variance of unit weights.
vima:
Va = sv(1, sx, J(8,1,1), J(8,1,1), sst, su, none, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
Vb = 0
_svy(bb=., Vb, J(0,0,.), Vg=., n=., s=., c=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 1, sx, J(0,1,.), J(8,1,1),
     J(0,2,.), 1, J(8,1,2), 1, none, sst, su, none, 1, 1)
end
vima: ok(reldif(Vb, Va) < 1e-14 & bb == 2 * sum(sx))

* Poststratum sizes must agree within a poststratum to 1e-7 relative.
vima: ps = (x, J(14, 1, 100)); ps[3, 2] = 100.00000001
vima: V = sv(2, y, w, one, st, psu, none, 1, ps, 1, 0, b=., s=., n=., Vs=., Vg=.)
vima: ps[3, 2] = 101
capture vima: V = sv(2, y, w, one, st, psu, none, 1, ps, 1, 0, b=., s=., n=., Vs=., Vg=.)
if !(_rc == 464) error 9
vima: ps[3, 2] = -100
capture vima: V = sv(2, y, w, one, st, psu, none, 1, ps, 1, 0, b=., s=., n=., Vs=., Vg=.)
if !(_rc == 465) error 9
* A poststratum whose weights are all zero adds nothing (no division by
* its zero weight sum): the mean is that of the other two poststrata.
vima:
w3 = w :* (x :!= 3); ps = (x, 20*(x:==1) + 25*(x:==2) + 15*(x:==3))
V = sv(2, y, w3, one, st, psu, none, 1, ps, 1, 1, b=., s=., n=., Vs=., Vg=.)
m1 = sum(w3 :* y :* (x:==1)) / sum(w3 :* (x:==1)); m2 = sum(w3 :* y :* (x:==2)) / sum(w3 :* (x:==2))
end
vima: ok(reldif(b, (20 * m1 + 25 * m2) / 45) < 1e-14 & V > 0 & V < . & Vs < . & n[5] == 45)
* Poststratum numbers must be whole and at least 1 (they index the tables).
vima: ps = (x, J(14, 1, 100)); ps[3, 1] = 0
capture vima: V = sv(2, y, w, one, st, psu, none, 1, ps, 1, 0, b=., s=., n=., Vs=., Vg=.)
if !(_rc == 3300) error 9

* Refusals: the single-unit treatment, the estimator, the switch, no groups.
capture vima: V = sv(2, y, w, one, st, psu, none, 1, none, 2.5, 0, b=., s=., n=., Vs=., Vg=.)
if !(_rc == 3300) error 9
capture vima: V = sv(2, y, w, one, st, psu, none, 1, none, 4, 0, b=., s=., n=., Vs=., Vg=.)
if !(_rc == 3300) error 9
foreach e in 0 4 {
    capture vima: V = sv(`e', y, w, one, st, psu, none, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
    if !(_rc == 198) error 9
}
capture vima: _svy(b=., V=0, J(0,0,.), Vg=., n=., s=., c=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 2, y, J(0,1,.), one, J(0,2,.), 1, w, 1, none, st, psu, none, 1, 1)
if !(_rc == 198) error 9
capture vima: V = sv(2, y, w, J(14,1,0), st, psu, none, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
if !(_rc == 2000) error 9
capture vima: V = sv(2, y, w, J(13,1,1), st, psu, none, 1, none, 1, 0, b=., s=., n=., Vs=., Vg=.)
if !(_rc == 3200) error 9

* Views onto the dataset give the results of arrays, and an empty first-stage
* stratum writes 0 through to the subpopulation variable.
clear
set obs 14
generate double y = .
generate double w = .
generate double g = .
generate double st = .
generate double psu = .
generate double sub = 1
vima:
qv_store(., ("y", "w", "g", "st", "psu"), (y, w, g2, st, psu))
qv_view(Y, ., "y"); qv_view(Wv, ., "w"); qv_view(G, ., "g"); qv_view(S, ., "st"); qv_view(U, ., "psu"); qv_view(B, ., "sub")
Vv = Va = Vsv = Vsa = 0; suba = one
_svy(bv=., Vv, Vsv, Vgv=., nv=., s=., c=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 2, Y, B, G,
     J(0,2,.), 1, Wv, 1, none, S, U, none, 1, 0)
_svy(ba=., Va, Vsa, Vga=., na=., s=., c=., ws=., ps=., pw=., sd=., sw=., a13=., a14=., a15=., 2, y, suba, g2,
     J(0,2,.), 1, w, 1, none, st, psu, none, 1, 0)
end
vima: ok(bv == ba & Vv == Va & nv == na & Va[2,2] > 0 & Vsv == Vsa & Vgv == Vga & Vsa[2,2] > 0)
vima: ok(qv_data(., "sub") == (J(5,1,1) \ J(4,1,0) \ J(5,1,1)))

* The ordered logit and probit and the multinomial logit evaluators: log
* likelihoods against MASS::polr and nnet::multinom (opt_ordered_oracle.R,
* figures below), derivatives against differences of the log likelihood,
* the outcome rules, the certainty count and the refusals.
vima:
x1 = (0.5,-1.2,0.3,1.8,-0.7,2.1,-1.5,0.9,0.0,1.1,-0.4,1.6,-2.0,0.7,0.2,-0.9,1.4,-0.1,0.8,-1.1)'
x2 = (1,0,0,1,1,0,1,0,1,1,0,0,1,0,1,0,1,1,0,0)'
y  = (2,5,2,7,5,7,2,5,5,7,2,7,2,5,7,2,7,5,2,5)'
w  = (1,2,1,1,3,1,2,1,1,2,1,1,2,1,1,3,1,1,2,1)'
X = (x1, x2); vals = (2, 5, 7)

void ok(real scalar c)
{
    if (!c) exit(9)
}

// One evaluation: kind 1 ordered logit, 2 ordered probit, 3 multinomial
// logit (base outcome 1); e2 selects the score form.
real scalar ev(real scalar kind, real scalar e2, real scalar lev, real rowvector b, real colvector y,
               real matrix X, pointer wp, real rowvector vals, g, H, info)
{
    real scalar lnf
    real matrix base
    pointer rowvector ov
    lnf = 0; base = 1
    if (rows(info) != 1 | cols(info) != 2) info = (0, 0)
    if (kind == 3) {
        ov = (&vals, &base)
        if (e2) _mopt_mlogit_e2(lev, y, (cols(X) ? &X : NULL), wp, b, lnf, ov, g, H)
        else _mopt_mlogit_d2(lev, y, (cols(X) ? &X : NULL), wp, b, lnf, ov, g, H)
        return(lnf)
    }
    ov = (&vals, &info)
    if (kind == 1 & e2) _mopt_ologit_e2(lev, y, (cols(X) ? &X : NULL), NULL, wp, b, lnf, ov, g, H)
    if (kind == 1 & !e2) _mopt_ologit_d2(lev, y, (cols(X) ? &X : NULL), NULL, wp, b, lnf, ov, g, H)
    if (kind == 2 & e2) _mopt_oprobit_e2(lev, y, (cols(X) ? &X : NULL), NULL, wp, b, lnf, ov, g, H)
    if (kind == 2 & !e2) _mopt_oprobit_d2(lev, y, (cols(X) ? &X : NULL), NULL, wp, b, lnf, ov, g, H)
    return(lnf)
}

// Central differences of the log likelihood (gradient) and of the analytic
// gradient (Hessian) at b.
void numderiv(real scalar kind, real rowvector b, real colvector y, real matrix X, pointer wp,
              real rowvector vals, gn, Hn)
{
    real scalar i, h
    real rowvector bp, bm
    real matrix g1, g2, H, info
    gn = J(1, cols(b), .); Hn = J(cols(b), cols(b), .)
    for (i = 1; i <= cols(b); i++) {
        h = 1e-5 * (1 + abs(b[i]))
        bp = b; bp[i] = b[i] + h; bm = b; bm[i] = b[i] - h
        gn[i] = (ev(kind, 0, 1, bp, y, X, wp, vals, g1 = ., H = ., info = .) -
                 ev(kind, 0, 1, bm, y, X, wp, vals, g2 = ., H, info)) / (2 * h)
        Hn[i, .] = (g1 - g2) / (2 * h)
    }
}

// Log likelihoods from R: (kind, weighted, parameters, lnf). The ordered
// parameters are polr's (x1, x2, cutpoints); the multinomial ones are
// multinom's rows reordered to (x1, x2, constant) per outcome.
oracle = (1, 0, 1.51895944933564087, 1.28270202122949017, -0.22362301371574408, 2.15665112555767502, -16.103302528340837 \
          1, 1, 1.528829420271888839, 1.571114739516811243, -0.095351697890054446, 2.406495645654012971, -22.537849203384187 \
          1, 0, 0.3, -0.4, -0.5, 0.6, -20.969512921108208 \
          2, 0, 0.89026878049450753, 0.68820557573059482, -0.14064882618046143, 1.24812734401042169, -16.088995698490194 \
          2, 1, 0.882812311022911800, 0.851523393515792093, -0.066721132460214966, 1.387620192561763499, -22.522769823319386 \
          2, 0, 0.3, -0.4, -0.5, 0.6, -20.097324633626144)
for (r = 1; r <= rows(oracle); r++) {
    ll = ev(oracle[r, 1], 0, 2, oracle[r, 3..6], y, X, (oracle[r, 2] ? &w : NULL), vals, g = ., H = ., info = .)
    ok(reldif(ll, oracle[r, 7]) < 1e-12)
}
mlo = (0, 0.335993562403916701, 0.187538414303021317, 0.032120229964360432, 5.962565896505282126, 5.344068228025027345, -6.850630336125259845, -12.540315785300104 \
       1, 0.41768200692689572, 0.61199120353428738, -0.24297676684097794, 6.34083495764469784, 6.05940407283320770, -7.55410392492072091, -17.800977271346888 \
       0, -1, 0.2, 0.5, 0.8, 0.4, -0.3, -19.770690310625284)
for (r = 1; r <= rows(mlo); r++) {
    ll = ev(3, 0, 2, mlo[r, 2..7], y, X, (mlo[r, 1] ? &w : NULL), vals, g = ., H = ., info = .)
    ok(reldif(ll, mlo[r, 8]) < 1e-12)
}

// Gradient and Hessian against differences, weighted and not; the e2 scores
// give back the d2 gradient and do not carry the weights; H is symmetric.
pts = (0.3, -0.4, -0.5, 0.6, 0, 0 \ 1.5, 1.2, -0.2, 2.1, 0, 0 \ -1, 0.2, 0.5, 0.8, 0.4, -0.3)
for (kind = 1; kind <= 3; kind++) {
    b = (kind < 3 ? pts[kind, 1..4] : pts[3, .])
    for (wtd = 0; wtd <= 1; wtd++) {
        wp = (wtd ? &w : NULL)
        ll = ev(kind, 0, 2, b, y, X, wp, vals, g = ., H = ., info = .)
        numderiv(kind, b, y, X, wp, vals, gn = ., Hn = .)
        ok(mreldif(g, gn) < 1e-7 & mreldif(H, Hn) < 1e-6 & H == H')
        ll2 = ev(kind, 1, 2, b, y, X, wp, vals, s = ., H2 = ., info = .)
        ok(ll2 == ll & H2 == H)
        sw = (wtd ? s :* w : s)
        if (kind < 3) {
            ok(cols(s) == 3)
            ok(mreldif(g, (colsum(sw[., 1] :* X), colsum(sw[., 2..3]))) < 1e-12)
        }
        else {
            ok(cols(s) == 2)
            ok(mreldif(g, (colsum(sw[., 1] :* (X, J(20, 1, 1))), colsum(sw[., 2] :* (X, J(20, 1, 1))))) < 1e-12)
        }
    }
}

// Cutpoints that do not increase: lnf is . and the info array is untouched.
info = (7, 8)
ok(ev(1, 0, 2, (0.3, -0.4, 1, 1), y, X, NULL, vals, g = ., H = ., info) == . & info == (7, 8))
ok(ev(2, 0, 0, (0.3, -0.4, 2, 1), y, X, NULL, vals, g = ., H = ., info) == . & info == (7, 8))

// The ordered probit counts certain outcomes in info(1) and leaves info(2).
info = (7, 8)
ll = ev(2, 0, 0, (0.3, -0.4, -9, 0.6), y, X, NULL, vals, g = ., H = ., info)
ok(info == (0, 8))
info = (7, 8)
ll = ev(2, 0, 0, (0.3, -0.4, -10, -9), y, X, NULL, vals, g = ., H = ., info)
ok(ll < 0 & info == (sum(y :== 7), 8))

// A y matching none of the first M - 1 values is the last outcome.
y9 = y; y9[4] = 99
ok(ev(1, 0, 0, pts[1, 1..4], y9, X, NULL, vals, g, H, info) == ev(1, 0, 0, pts[1, 1..4], y, X, NULL, vals, g, H, info))

// No design: e2 scores have M - 1 columns, and P = 0.9999995 counts as certain.
k1 = ln(0.9999995 / 0.0000005)
ok(reldif(ev(1, 1, 1, (k1), 2, J(1, 0, .), &2, (2, 5), s = ., H = ., info = .), 2 * ln(0.9999995)) < 1e-9)
ok(cols(s) == 1 & info == (1, 2))
ok(ev(2, 1, 1, (-0.5, 0.6), y, J(20, 0, .), NULL, vals, s = ., H = ., info = .) < 0 & cols(s) == 2)

// Two outcomes with base 1: the multinomial logit is the logit of outcome 2.
yb = (y :!= 2)
ll = ev(3, 0, 2, (0.4, -0.3, 0.2), y, X, NULL, (2, 99), g = ., H = ., info = .)
ok(ll == .)
ll = ev(3, 0, 2, (0.4, -0.3, 0.2), yb, X, NULL, (0, 1), g = ., H = ., info = .)
_mopt_logit_d2(2, yb, &X, NULL, NULL, (0.4, -0.3, 0.2), lf = ., inf = ., gl = ., Hl = .)
ok(reldif(ll, lf) < 1e-13 & mreldif(g, gl) < 1e-12 & mreldif(H, Hl) < 1e-12)
// A constant in every equation only when cols(b) = (M - 1)(k + 1).
ll2 = ev(3, 0, 1, (0.4, -0.3), yb, X, NULL, (0, 1), g = ., H = ., info = .)
ok(cols(g) == 2)
ok(ll2 == ev(3, 0, 1, (0.4, -0.3, 0), yb, X, NULL, (0, 1), g, H, info) & cols(g) == 3)

// An outcome that is not listed makes lnf missing without an error.
ym = y; ym[5] = 3
ok(ev(3, 0, 2, pts[3, .], ym, X, NULL, vals, g = ., H = ., info = .) == .)
base = 4; lnf = 0; g = H = .
end
* Refusals: the base position outside 1..M, a coefficient row of the wrong
* length, an outcome pointer vector of three elements or not of pointers.
capture vima: _mopt_mlogit_d2(1, y, &X, NULL, pts[3, .], lnf, (&vals, &base), g, H)
if !(_rc == 3300) error 9
vima: base = 0
capture vima: _mopt_mlogit_d2(1, y, &X, NULL, pts[3, .], lnf, (&vals, &base), g, H)
if !(_rc == 3300) error 9
vima: base = 1
capture vima: _mopt_mlogit_d2(1, y, &X, NULL, (1, 2, 3, 4, 5), lnf, (&vals, &base), g, H)
if !(_rc == 3200) error 9
vima: info = (0, 0)
capture vima: _mopt_ologit_d2(1, y, &X, NULL, NULL, (1, 2, 3), lnf, (&vals, &info), g, H)
if !(_rc == 3200) error 9
capture vima: _mopt_ologit_d2(1, y, &X, NULL, NULL, (1, 2, 3, 4), lnf, (&vals, &info, &info), g, H)
if !(_rc == 3200) error 9
capture vima: _mopt_ologit_d2(1, y, &X, NULL, NULL, (1, 2, 3, 4), lnf, (1, 2), g, H)
if !(_rc == 3257) error 9
capture vima: _mopt_oprobit_d2(1, y, &X, NULL, NULL, (1, 2, 3, 4), lnf, (&vals, &base), g, H)
if !(_rc == 3200) error 9

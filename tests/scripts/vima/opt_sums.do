* The optimizer's observation sums and group sums against the same sums
* written out with matrix products; missing values, the skip flag, lnf on
* entry and the refusals.
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
X = (1, 2 \ 3, -1 \ 0.5, 4 \ 2, 2 \ -1, 0.5)
Z = (2 \ -3 \ 1 \ 0.5 \ 4)
G = (0.5, 1 \ -2, 3 \ 1.5, -1 \ 0.25, 2 \ 1, -0.5)
d = (1 \ 0.5 \ 2 \ -1 \ 3)
w = (1 \ 2 \ 1 \ 3 \ 0.5)
Xc = (X, J(5, 1, 1)); Zc = (Z, J(5, 1, 1))
lnf = -3

// Score sums, weighted and not, with and without a constant; a one-row G
// serves every observation.
ok(mreldif(_mopt_vecsum(&X, 1, &w, G, 2, lnf), colsum(w :* G[., 2] :* Xc)) < 1e-15)
ok(mreldif(_mopt_oldvecsum(&X, 0, NULL, G, 1, lnf), colsum(G[., 1] :* X)) < 1e-15)
ok(mreldif(_mopt_vecsum(&X, 1, NULL, (2, 3), 2, lnf), 3 * colsum(Xc)) < 1e-15)
ok(_mopt_vecsum(NULL, 1, &w, G, 1, lnf) == colsum(w :* G[., 1]))
ok(cols(_mopt_vecsum(NULL, 0, NULL, G, 1, lnf)) == 0)
// Cross products: x'dx exactly symmetric, x1'dx2, and the constant alone.
R = _mopt_matsum_xx(&X, 1, &w, d, lnf)
ok(mreldif(R, Xc' * (w :* d :* Xc)) < 1e-14 & R == R')
ok(mreldif(_mopt_oldmatsum_xx(&X, 0, NULL, d, lnf), X' * (d :* X)) < 1e-14)
ok(mreldif(_mopt_matsum_xy(&X, 1, &Z, 1, &w, d, lnf), Xc' * (w :* d :* Zc)) < 1e-14)
ok(mreldif(_mopt_oldmatsum_xy(&X, 0, &Z, 1, NULL, 2, lnf), 2 * X' * Zc) < 1e-14)
ok(_mopt_matsum_xx(NULL, 1, &w, d, lnf) == colsum(w :* d))
// A weights target of one row is no weights.
ok(_mopt_matsum_xx(&X, 1, &7, d, lnf) == _mopt_matsum_xx(&X, 1, NULL, d, lnf))
ok(lnf == -3)

// lnf = . on entry: zeros, lnf stays.
lnf = .
ok(_mopt_matsum_xx(&X, 1, NULL, d, lnf) == J(3, 3, 0) & _mopt_vecsum(&X, 1, NULL, G, 1, lnf) == J(1, 3, 0) & lnf == .)
// A missing design value fails the sum, or with the skip flag leaves the
// observation out; a zero score or d makes it count for nothing.
Xm = X; Xm[3, 2] = .
lnf = 0
r = _mopt_vecsum(&Xm, 1, NULL, G, 1, lnf)
ok(lnf == .)
lnf = 0
r = _mopt_matsum_xx(&Xm, 0, NULL, d, lnf, 1)
ok(lnf == 0 & mreldif(r, X[(1, 2, 4, 5), .]' * (d[(1, 2, 4, 5)] :* X[(1, 2, 4, 5), .])) < 1e-14)
r = _mopt_matsum_xy(&Z, 0, &Xm, 1, NULL, d, lnf, 1)
ok(lnf == 0 & mreldif(r, Z[(1, 2, 4, 5)]' * (d[(1, 2, 4, 5)] :* Xc[(1, 2, 4, 5), .])) < 1e-14)
G0 = G; G0[3, 1] = 0
ok(_mopt_vecsum(&Xm, 1, NULL, G0, 1, lnf) == colsum(G0[., 1] :* (X, J(5, 1, 1))) & lnf == 0)
r = _mopt_oldmatsum_xx(&Xm, 1, NULL, d, lnf)
ok(lnf == .)
// A missing score, a missing one-row score or a missing d fails the sum.
lnf = 0; r = _mopt_vecsum(&X, 1, NULL, (.,1), 1, lnf); ok(lnf == .)
lnf = 0; r = _mopt_matsum_xy(&X, 1, &Z, 1, NULL, (1 \ . \ 1 \ 1 \ 1), lnf); ok(lnf == .)

// Group sums. Every observation its own group: the sum of w a b^2 x'x.
a = (1 \ 2 \ 0.5 \ 1 \ 3); bb = (0.5 \ -1 \ 2 \ 1 \ 0.25); c = (2 \ 1 \ -1 \ 0.5 \ 1)
lnf = 0
R = _mopt_matbysum_xx((1::5), &X, 1, &w, a, bb, lnf)
ok(mreldif(R, Xc' * (w :* a :* bb :^ 2 :* Xc)) < 1e-14 & R == R' & lnf == 0)
// One group: (sum w a) u'u with u the b-weighted column sums.
u = colsum(bb :* Xc)
ok(mreldif(_mopt_matbysum_xx(J(5, 1, 7), &X, 1, &w, a, bb, lnf), colsum(w :* a) * u' * u) < 1e-14)
// Runs 1 1 | 2 2 | 1: two separate runs of identifier 1 are two groups.
id = (1 \ 1 \ 2 \ 2 \ 1)
Rx = J(3, 3, 0); Rxy = J(3, 2, 0)
for (g = 1; g <= 3; g++) {
    sel = ((1, 3, 5)[g]::(2, 4, 5)[g])
    A = colsum(a[sel] :* w[sel])
    u1 = colsum(bb[sel] :* Xc[sel, .]); u2 = colsum(c[sel] :* Zc[sel, .])
    Rx = Rx + A * u1' * u1; Rxy = Rxy + A * u1' * u2
}
ok(mreldif(_mopt_matbysum_xx(id, &X, 1, &w, a, bb, lnf), Rx) < 1e-14)
ok(mreldif(_mopt_matbysum_xy(id, &X, 1, &Z, 1, &w, a, bb, c, lnf), Rxy) < 1e-14 & lnf == 0)
// A missing a, b or c: lnf = . before any summing, the result all zeros.
am = a; am[5] = .
ok(_mopt_matbysum_xx(id, &X, 1, &w, am, bb, lnf) == J(3, 3, 0) & lnf == .)
lnf = 0
ok(_mopt_matbysum_xy(id, &X, 1, &Z, 1, NULL, a, bb, am, lnf) == J(3, 2, 0) & lnf == .)
lnf = 0
r = _mopt_matbysum_xx(id, &Xm, 0, NULL, a, bb, lnf)
ok(lnf == .)
// lnf = . on entry: nothing summed, the result all zeros.
ok(_mopt_matbysum_xx((1 \ 1 \ 2 \ 1 \ 3), &X, 1, NULL, a, bb, lnf) == J(3, 3, 0) & lnf == .)
ok(_mopt_matbysum_xy(id, &X, 1, &Z, 1, &w, a, bb, c, lnf) == J(3, 2, 0) & lnf == .)
lnf = 0
end
* Refusals.
capture vima: _mopt_vecsum(&X, 1, NULL, G, 3, lnf)
if !(_rc == 3200) error 9
capture vima: _mopt_vecsum(&X, 1, NULL, G, 0, lnf)
if !(_rc == 3200) error 9
capture vima: _mopt_matsum_xx(&X, 1, NULL, G, lnf)
if !(_rc == 3203) error 9
capture vima: _mopt_matsum_xx(&X, 1, NULL, J(4, 1, 1), lnf)
if !(_rc == 3200) error 9
capture vima: _mopt_matsum_xx(X, 1, NULL, d, lnf)
if !(_rc == 3204) error 9
capture vima: _mopt_oldmatsum_xx(&X, 1, NULL, d, lnf, 1)
if !(_rc == 3000) error 9
capture vima: _mopt_matbysum_xx(id, &X[1, .], 1, NULL, a, bb, lnf)
if !(_rc == 3200) error 9
capture vima: _mopt_matbysum_xx(id, &X, 1, NULL, a, bb[1..4], lnf)
if !(_rc == 3200) error 9

* Designs that are factor-variable views go to the cross-product engine: the
* sums over a view of "i.g x" equal the same sums over a plain matrix of the
* indicators, whose omitted base column is zero. The view covers rows 2..9 of
* the data, so its rows stand for observations 2..9.
clear
set obs 10
gen g = mod(_n, 3) + 1
gen x = _n / 2 - 1.5
gen y = mod(_n * 7, 5) - 2
vima:
qv_view(V, (2, 9), "i.g x")
qv_view(Y, (2, 9), "y")
ok(rows(V) == 8 & rows(Y) == 8)
gg = qv_data((2::9), "g"); xx = qv_data((2::9), "x"); yy = qv_data((2::9), "y")
P = (J(8, 1, 0), gg :== 2, gg :== 3, xx)
Pc = (P, J(8, 1, 1)); Yc = (yy, J(8, 1, 1))
G = (0.5, 1 \ -2, 3 \ 1.5, -1 \ 0.25, 2 \ 1, -0.5 \ 2, 2 \ -1, 1 \ 0.75, 0.5)
d = (1 \ 0.5 \ 2 \ -1 \ 3 \ 0.25 \ 1.5 \ -0.5)
w = (1 \ 2 \ 1 \ 3 \ 0.5 \ 1 \ 2 \ 1)
lnf = -1
ok(mreldif(_mopt_vecsum(&V, 1, &w, G, 2, lnf), colsum(w :* G[., 2] :* Pc)) < 1e-14)
ok(mreldif(_mopt_vecsum(&V, 0, NULL, G, 1, lnf), colsum(G[., 1] :* P)) < 1e-14)
R = _mopt_matsum_xx(&V, 1, &w, d, lnf)
ok(mreldif(R, Pc' * (w :* d :* Pc)) < 1e-14 & R == R')
ok(R[1, .] == J(1, 5, 0) & R[., 1] == J(5, 1, 0))
ok(mreldif(_mopt_matsum_xx(&V, 0, NULL, 2, lnf), 2 * P' * P) < 1e-14)
// Two equations: the view first or second, the other a plain view or none.
ok(mreldif(_mopt_matsum_xy(&V, 1, &Y, 1, &w, d, lnf), Pc' * (w :* d :* Yc)) < 1e-14)
ok(mreldif(_mopt_matsum_xy(&Y, 0, &V, 1, NULL, d, lnf), yy' * (d :* Pc)) < 1e-14)
ok(mreldif(_mopt_matsum_xy(NULL, 1, &V, 0, NULL, d, lnf), colsum(d :* P)) < 1e-14)
ok(lnf == -1)
// The older forms read the view cell by cell and give the same sums.
ok(mreldif(_mopt_oldmatsum_xx(&V, 1, &w, d, lnf), R) < 1e-14)
end
* A missing design value: lnf becomes "." without the skip flag; with it the
* observation (row 3 of the view) leaves every sum, the constant's included;
* a zero multiplier makes the row count for nothing.
replace x = . in 4
vima:
keep = (1, 2, 4, 5, 6, 7, 8)
lnf = 0; r = _mopt_matsum_xx(&V, 1, NULL, d, lnf); ok(lnf == .)
lnf = 0; r = _mopt_vecsum(&V, 1, NULL, G, 1, lnf); ok(lnf == .)
lnf = 0
R = _mopt_matsum_xx(&V, 1, &w, d, lnf, 1)
ok(lnf == 0 & mreldif(R, Pc[keep, .]' * (w[keep] :* d[keep] :* Pc[keep, .])) < 1e-14)
v = _mopt_vecsum(&V, 1, NULL, G, 2, lnf, 1)
ok(lnf == 0 & mreldif(v, colsum(G[keep, 2] :* Pc[keep, .])) < 1e-14)
r = _mopt_matsum_xy(&V, 1, &Y, 1, NULL, d, lnf, 1)
ok(lnf == 0 & mreldif(r, Pc[keep, .]' * (d[keep] :* Yc[keep, .])) < 1e-14)
d0 = d; d0[3] = 0
ok(mreldif(_mopt_matsum_xx(&V, 1, NULL, d0, lnf), Pc[keep, .]' * (d0[keep] :* Pc[keep, .])) < 1e-14 & lnf == 0)
// A missing d, or a missing one-row D, fails the sum.
lnf = 0; r = _mopt_matsum_xx(&V, 1, NULL, ., lnf); ok(lnf == .)
lnf = 0; d0[5] = .; r = _mopt_matsum_xy(&V, 1, &Y, 0, NULL, d0, lnf); ok(lnf == .)
end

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

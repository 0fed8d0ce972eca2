* _ghk(): multivariate normal probabilities by the GHK simulator against
* mvtnorm's pmvnorm (ghk_oracle.R, figures in ghk_oracle.txt), the closed
* form in one dimension, pivoting and dropping, the derivatives against
* finite differences of the simulator with the same draws, and refusals.
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
real rowvector ghk_p(real vector x, real matrix V, real vector opt)
{
    pointer rowvector r
    r = _ghk(x, V, opt)
    return(*(r[1]))
}
X1 = (0.5, 1)
V1 = (1, 0.5 \ 0.5, 2)
P1 = 0.56726660215999791
X2 = (1, 0, 2)
V2 = (1, 0.29999999999999999, 0.20000000000000001 \ 0.29999999999999999, 1.5, -0.40000000000000002 \ 0.20000000000000001, -0.40000000000000002, 1)
P2 = 0.43084083318876853
X3 = (0.20000000000000001, 1, -0.5, 1.5)
V3 = (1, 0.84852813742385702, 0.62353829072479572, 0.43199999999999994 \ 0.84852813742385702, 2.0000000000000004, 1.4696938456699069, 1.0182337649086284 \ 0.62353829072479572, 1.4696938456699069, 2.9999999999999996, 2.0784609690826525 \ 0.43199999999999994, 1.0182337649086284, 2.0784609690826525, 4)
P3 = 0.25596665141205338
X4 = (0.5, ., 1)
V4 = (1, 0.29999999999999999, 0.5 \ 0.29999999999999999, 2, 0.10000000000000001 \ 0.5, 0.10000000000000001, 1.5)
P4 = 0.59337748287649761
X5 = (-1, -0.5, 0, 0.5, 1)
V5 = (1, 0.5, 0.5, 0.5, 0.5 \ 0.5, 1, 0.5, 0.5, 0.5 \ 0.5, 0.5, 1, 0.5, 0.5 \ 0.5, 0.5, 0.5, 1, 0.5 \ 0.5, 0.5, 0.5, 0.5, 1)
P5 = 0.081329809878807419
// The oracle cases by Halton, Hammersley and pseudo-random draws.
rseed(12345)
// Quasi-random draws agree within 1e-4, the seeded pseudo-random ones
// within their simulation error.
for (m = 1; m <= 3; m++) {
    tol = (m == 3 ? 1e-3 : 1e-4)
    ok(abs(ghk_p(X1, V1, (0, m, 20000))[1] - P1) < tol)
    ok(abs(ghk_p(X2, V2, (0, m, 20000))[1] - P2) < tol)
    ok(abs(ghk_p(X3, V3, (0, m, 20000))[1] - P3) < tol)
    ok(abs(ghk_p(X5, V5, (0, m, 20000))[1] - P5) < tol)
}
// The default: Hammersley with 100 draws per dimension.
ok(abs(ghk_p(X2, V2, 0)[1] - P2) < 5e-3 & ghk_p(X2, V2, 0)[2] == 300)
// An unbounded dimension is dropped with pivot option 2, makes the result
// missing with option 1 and stops the recursion with option 0.
r = _ghk(X4, V4, (1, 2, 20000, 0, 0, 2))
ok(abs((*r[1])[1] - P4) < 2e-4 & *r[4] == 2 & (*r[3])[3] == 2 & cols(r) == 6)
ok((*r[2])[3, .] == (0, 0, 0) & (*r[2])[., 3] == (0 \ 0 \ 0))
r = _ghk(X4, V4, (1, 2, 200, 0, 0, 1))
ok((*r[1])[1] == . & *r[4] == 0 & *r[3] == (1, 2, 3) & *r[2] == J(3, 3, 0) & *r[5] == J(1, 3, .))
// Every dimension unbounded: probability 1 with dropping.
r = _ghk((., .), I(2), (1, 2, 100, 0, 0, 2))
ok((*r[1])[1] == 1 & *r[4] == 0 & *r[5] == (0, 0))
// A limit 60 standard deviations below the mean: probability 0.
r = _ghk((-120, 1, 1), 4 * I(3), 0)
ok((*r[1]) == (0, 0) & *r[4] == 0)
// One dimension: the normal distribution and its derivatives, no draws.
r = _ghk(0.7, 4, (1, 2, 50))
z = 0.35
ok(reldif((*r[1])[1], normal(z)) < 1e-15 & (*r[1])[2] == 0 & *r[4] == 1 & *r[2] == 2)
ok(reldif((*r[5]), normalden(z) / 2) < 1e-14 & reldif((*r[6]), -normalden(z) * z / 2) < 1e-14)
// A singular variance: the rank-reducing factorisation keeps one dimension
// (the closed form), the strict one gives a missing probability.
r = _ghk((0.5, 1), (1, 1 \ 1, 1), (0, 2, 100, 0, 0, 2))
ok(*r[4] == 1 & reldif((*r[1])[1], normal(0.5)) < 1e-15 & *r[3] == (1, 2))
ok(ghk_p((0.5, 1), (1, 1 \ 1, 1), (0, 2, 100, 0, 0, 1))[1] == .)
// Pivoting puts the tightest limit first and the factor is that of the
// permuted variance.
r = _ghk(X2, V2, (0, 2, 100))
C = V2[*r[3], *r[3]]
_cholesky(C)
ok(*r[3] == (2, 1, 3) & mreldif(*r[2], C) < 1e-14)
// Antithetic draws double the replications; D = 2 returns the draws used,
// and feeding them back as given draws reproduces the estimate.
r = _ghk(X3, V3, (2, 1, 250, 0, 1, 0))
ok((*r[1])[2] == 500 & rows(*r[7]) == 500 & cols(*r[7]) == 3)
odd = (1::250) :* 2 :- 1
ok((*r[7])[odd :+ 1, .] == 1 :- (*r[7])[odd, .])
U = *r[7]
ok(rows(U) == 500 & U[1, .] == (0.5, 1/3, 0.2))
r2 = _ghk(X3, V3, (1, 4, ., 0, 0, 0), U)
ok(reldif((*r2[1])[1], (*r[1])[1]) < 1e-14 & (*r2[1])[2] == 500)
// The gradients are those of the estimate: central differences of the
// simulator with the same draws.
opt = (1, 1, 400, 0, 0, 0)
r = _ghk(X3, V3, opt)
L = *r[2]
h = 1e-6
for (j = 1; j <= 4; j++) {
    e = J(1, 4, 0)
    e[j] = h
    dx = (ghk_p(X3 + e, V3, opt)[1] - ghk_p(X3 - e, V3, opt)[1]) / (2 * h)
    ok(abs((*r[5])[j] - dx) < 1e-7)
}
// With respect to the elements of L (vech order): perturb L, rebuild V.
k = 0
for (j = 1; j <= 4; j++) {
    for (i = j; i <= 4; i++) {
        k++
        E = J(4, 4, 0)
        E[i, j] = h
        dl = (ghk_p(X3, (L + E) * (L + E)', opt)[1] - ghk_p(X3, (L - E) * (L - E)', opt)[1]) / (2 * h)
        ok(abs((*r[6])[k] - dl) < 1e-6)
    }
}
// A start index moves along the sequence: start 1 leaves out the first point.
ok(reldif(ghk_p(X1, V1, (0, 1, 99, 1))[1] * 99, ghk_p(X1, V1, (0, 1, 100))[1] * 100 - normal(0.5) * normal((1 - 0.5 * invnormal(0.5 * normal(0.5))) / sqrt(1.75))) < 1e-12)
end
// Refusals: the error code of each call.
local ok = 1
foreach c in "3200 (1, 2), I(3), 0" "3200 (1, 2), (1, 0), 0" "3200 (1, 2 \ 3, 4), I(2), 0" ///
    `"3253 ("1", "2"), I(2), 0"' `"3253 (1, 2), I(2), "0""' "3001 (1, 2), I(2), 3" ///
    "3001 (1, 2), I(2), 0.5" "3300 (1, 2), I(2), (0, 5)" "3300 (1, 2), I(2), (0, 2, 0)" ///
    "3257 (1, 2), I(2), (0, 4)" "3258 (1, 2), I(2), (2, 4), J(5, 1, 0.5)" ///
    "3200 (1, 2, 3), I(3), (0, 4), J(5, 1, 0.5)" `"3253 (1, 2), I(2), (0, 4), "a""' ///
    "3300 J(1, 21, 1), I(21), 0" "3351 (1, ., 2), I(3), (0, 2, 10, 0, 0, 0)" ///
    "3351 (1, 2), (1, . \ ., 1), 0" {
    gettoken want args : c
    capture vima: _ghk(`args')
    if _rc != `want' {
        display as error `"_ghk(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
}
set obs 2
generate x = _n
vima: qv_view(X, ., "x")
foreach a in "X, I(2), 0" "(1, 2), I(2), X" "(1, 2), I(2), (0, 4), X" {
    capture vima: _ghk(`a')
    if _rc != 3103 local ok = 0
}
if !`ok' error 9

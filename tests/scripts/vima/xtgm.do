* The mixed-model kernels: the IRLS working quantities, group log
* likelihoods, random-effect contributions and back-substituted effects
* against numpy (xtgm_oracle.py, figures in xtgm_oracle.txt); the block
* copies against the blocks themselves; and refusals of blocks that do not
* fit their matrices, which leave the targets as they were.
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
WB = (0.49016399882236267, 0.24508199941118133, -0.8187307530779818 \ 0.4708639647425879, -0.4708639647425879, 0.7046880897187136 \ 0.4816717172765941, 0.9633434345531882, 0.7595721232249684 \ 0.46250372595287753, 0.0, -0.6703200460356392)
WN = (1.0960400214899297, 0.5480200107449649, -0.9183621762911952 \ 0.6659022049717347, -0.6659022049717347, 0.9965794537229931 \ 0.9633434345531882, 1.9266868691063763, 0.48109284740364167 \ 1.1328981327205756, 0.0, -0.7592501818047205)
WP = (0.8187307530779818, 0.4093653765389909, 2.845477521402528 \ 1.4190675485932573, -1.4190675485932573, -0.7143794588745438 \ 1.3165306748676215, 2.633061349735243, 0.20261357158231533 \ 0.6703200460356393, 0.0, 6.788803442170711)
GB = (1.247, -0.35300000000000004, -3.754671552160513)
GN = (2.047, 0.5469999999999998, -14.474305309430566)
GP = (-3.153, 3.547, -4.054286616374224)
MZ = (1.0, 2.0 \ 3.0, 3.3 \ 5.0, 7.3 \ 7.0, 8.1 \ 9.0, 11.05 \ 11.0, 11.55)
MZR = (1.0, 2.0 \ 3.0, -0.7 \ 5.0, 1.3 \ 7.0, 0.1 \ 9.0, 1.05 \ 11.0, -0.45)
Q1 = (0.001, 0.299 \ -0.274, -0.891 \ -0.455, -0.992 \ 0.06, 1.34 \ -0.492, -0.62)
P1 = (-0.808, -0.033)
Q2 = (0.49, 0.357, 0.105 \ -0.93, -0.029, 0.695 \ -1.344, -0.458, -1.901 \ -1.29, -1.842, -0.235 \ -1.267, 0.271, 0.157)
P2 = (0.884, -0.584, -0.112)
Q3 = (-0.187, -2.517 \ -0.539, -0.049 \ 0.113, -1.53 \ -0.478, -0.979 \ -0.809, 1.061)
P3 = (0.11, 0.064, -1.225, 0.076)
GAM = (1.1672180930240001, -1.595284810563999)
// IRLS step over observations 2 ... 5: Bernoulli (first count missing),
// binomial counts and the count family.
xb = (0.2, -0.5, 1.0, 0.3, -1.2, 0.7)'
zg = (0.1, -0.3, 0.25, 0.4)'
W0 = (1, 0.5, 9 \ 1, -1, 9 \ 1, 2, 9 \ 1, 0, 9)
yb = (1, 0, 1, 1, 0, 1)'
n = (3, 5, 2, 4, 6, 1)'
yn = (2, 1, 2, 3, 1, 0)'
yp = (0, 3, 1, 2, 5, 1)'
W = W0
i_xtgm_get_mu_and_V(xb, 2, 5, yb, W, zg, "logistic", .)
ok(mreldif(W, WB) < 1e-14)
W = W0
i_xtgm_get_mu_and_V(xb, 2, 5, yn, W, zg, "logistic", n)
ok(mreldif(W, WN) < 1e-14)
W = W0
i_xtgm_get_mu_and_V(xb, 2, 5, yp, W, zg, "poisson", n)
ok(mreldif(W, WP) < 1e-14)
// Only the rows of the range change; a family text other than "logistic"
// exactly is the count family.
W = W0 \ (7, 7, 7)
i_xtgm_get_mu_and_V(xb, 2, 5, yp, W, zg, "Logistic", .)
ok(mreldif(W[1..4, .], WP) < 1e-14 & W[5, .] == (7, 7, 7))
// Group log likelihood pieces d = 1, 2, 3 of c = 3.
off = (0.1, 0, -0.2, 0.3, 0, 0.05)'
C = (0.5, 0.1, -0.2 \ -0.3, 0.2, 0.4 \ 1.1, -0.5, 0 \ 0.2, 0.3, 0.1 \ -0.8, 0.6, 0.2 \ 0.4, -0.1, 0.3)
gam = (0.3, -0.6)'
F = (1.2, 0 \ 0.4, 0.9)
for (d = 1; d <= 3; d++) {
    ok(reldif(i_xtgm_get_G(yb, off, C, gam, 2, 5, d, 3, F, "logistic", .), GB[d]) < 1e-14)
    ok(reldif(i_xtgm_get_G(yn, off, C, gam, 2, 5, d, 3, F, "logistic", n), GN[d]) < 1e-14)
    ok(reldif(i_xtgm_get_G(yp, off, C, gam, 2, 5, d, 3, F, "count", n), GP[d]) < 1e-14)
}
// An overflowing predictor gives a missing likelihood.
ok(i_xtgm_get_G(yp, off, C :+ 300, gam, 2, 5, 3, 3, F, "count", .) == .)
// Random-effect contribution into column 2 for observations 2 ... 6: a
// continuous term and a term of three levels.
M = (1, 2 \ 3, 4 \ 5, 6 \ 7, 8 \ 9, 10 \ 11, 12)
Z = (9, 0.5, 1 \ 9, -1, 2 \ 9, 2, 3 \ 9, 0, 1 \ 9, 1.5, 3 \ 9, -0.5, 2)
ge = (0.5, 0.1, -0.2, 0.3)'
M1 = M
i_xtgm_update_Zgamma(M1, 2, Z, 2, 6, 2, 0, (1, 3), 0, ge)
ok(mreldif(M1, MZ) < 1e-15)
M1 = M
i_xtgm_update_Zgamma(M1, 2, Z, 2, 6, 2, 0, (1, 3), 1, ge)
ok(mreldif(M1, MZR) < 1e-15)
// Back-substitution of level 3 through levels 2 and 1.
Q = (&Q1 \ &Q2 \ &Q3)
P = (&P1' \ &P2' \ &P3')
g3 = i_xtgm_get_gamma((0.5, -0.25)', (1, 2, 2), (4, 5, 3), 3, P, (2, 3, 2), Q)
ok(mreldif(g3', GAM) < 1e-14)
// Level 1 has nothing above it: c plus its own block times its vector.
g1 = i_xtgm_get_gamma((0, 0, 0)', (2, 2, 2), (4, 5, 3), 1, P, (2, 3, 2), Q)
ok(mreldif(g1, Q1[2..4, .] * P1') < 1e-15)
// Block copies.
A = (1, 2, 3 \ 4, 5, 6)
B = (7, 8 \ 9, 10 \ 11, 12)
Mc = J(5, 6, 0)
i_xtgm_cpyin(Mc, 2, A, B)
E = J(5, 6, 0)
E[2..3, 1..3] = A
E[2..4, 4..5] = B
ok(Mc == E)
Zaug = J(5, 4, -1)
X = (1, 2 \ 3, 4)
Zo = .
Ro = .
i_xtgm_finishZaug(Zo, Ro, Zaug, X, (0.5, -1), 1, 4)
E = J(5, 4, -1)
E[2..3, 1..2] = X
E[2..3, 4] = -X * (0.5, -1)'
ok(Zaug == E & Zo == E[., 1..2] & Ro == E[., 3..4])
Zd = (1, 2 \ 3, 4 \ 5, 6 \ 7, 8 \ 9, 10 \ 11, 12)
Za = .
Zb = .
i_xtgm_setZaugZb(Za, Zb, 2, 3, 2, 4, Zd, (0.5, 2))
E = J(5, 4, 0)
E[1..3, 1..2] = Zd[2..4, .]
ok(Za == E & Zb == Zd[2..4, .] * (0.5, 2)')
A1 = (1, 2, 3 \ 4, 5, 6)
A2 = (10, 20 \ 30, 40 \ 50, 60)
out = J(1, 4, 0)
i_xtgm_bbsetup(out, (2, 1), (&A1 \ &A2), (3, 2 \ 1, 1), 2, 1)
ok(out == (50, 60, 4, 0))
end
* A level the term does not have stops the walk there (3300): the
* observations before it keep their update, the rest are untouched.
vima: M1 = M
vima: Zl = Z
vima: Zl[4, 3] = 4
capture vima: i_xtgm_update_Zgamma(M1, 2, Zl, 2, 6, 2, 0, (1, 3), 0, ge)
if _rc != 3300 error 9
vima: ok(M1[1..3, .] == MZ[1..3, .] & M1[4..6, .] == M[4..6, .])
* Z, y and J may be views onto the dataset.
clear
set obs 6
generate double z1 = 2 * _n - 1
generate double z2 = 2 * _n
vima: qv_view(V, ., ("z1", "z2"))
vima: Za = .
vima: i_xtgm_setZaugZb(Za, Zb, 2, 3, 2, 4, V, (0.5, 2))
vima: ok(Za == E & Zb == Zd[2..4, .] * (0.5, 2)')
vima: qv_view(Y, ., "z1")
vima: W = W0
vima: i_xtgm_get_mu_and_V(xb, 2, 5, Y, W, zg, "count", .)
vima: ok(W[., 3] == ((3, 5, 7, 9)' - exp(zg + xb[2..5])) :/ sqrt(exp(zg + xb[2..5])))
* Blocks that do not fit their matrices are refused (3200) before anything
* is written; other refusals in argument order.
vima: M0 = J(5, 6, 0)
local ok = 1
foreach c in "3200 M, 5, A, B" "3200 M, 4, A, B" "3200 M, 0, A, B" "3200 M, 2, A, (B, B)" ///
    "3200 M, 2, A, B[1..2, .]" "3200 M, 2, (A, A, A), B" "3204 M, (2, 2), A, B" `"3253 M, 2, A, "B""' ///
    "3103 V, 2, A, B" {
    gettoken want args : c
    vima: M = M0
    capture vima: i_xtgm_cpyin(`args')
    if _rc != `want' {
        display as error `"i_xtgm_cpyin(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
    vima: ok(M == M0)
}
vima: Z0 = J(5, 4, -1)
foreach c in "3200 Zaug, X, (0.5, -1), 4, 4" "3200 Zaug, X, (0.5, -1), 1, 5" "3200 Zaug, X, (0.5, -1), 1, 0" ///
    "3200 Zaug, X, (0.5, -1, 1), 1, 4" "3200 Zaug, J(2, 5, 1), J(1, 5, 1), 1, 4" "3202 Zaug, X, (0.5 \ -1), 1, 4" {
    gettoken want args : c
    vima: Zaug = Z0
    capture vima: i_xtgm_finishZaug(Zo, Ro, `args')
    if _rc != `want' {
        display as error `"i_xtgm_finishZaug(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
    vima: ok(Zaug == Z0)
}
foreach c in "3200 2, 3, 2, 7, Zd, (0.5, 2)" "3200 2, 0, 2, 4, Zd, (0.5, 2)" "3200 2, 3, 0, 4, Zd, (0.5, 2)" ///
    "3200 2, 3, 4, 2, Zd, (0.5, 2)" "3200 2, 3, 2, 4, Zd, (0.5, 2, 1)" "3200 -1, 3, 2, 4, Zd, (0.5, 2)" {
    gettoken want args : c
    vima: Za = 1
    capture vima: i_xtgm_setZaugZb(Za, Zb, `args')
    if _rc != `want' {
        display as error `"i_xtgm_setZaugZb(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
    vima: ok(Za == 1)
}
vima: pn = (&A1 \ NULL)
foreach c in "3200 J(1, 2, 0), (2, 1), (&A1 \ &A2), (3, 2 \ 1, 1), 2, 1" ///
    "3200 J(1, 4, 0), (2, 1), (&A1 \ &A2), (4, 2 \ 1, 1), 2, 1" ///
    "3200 J(1, 4, 0), (2, 4), (&A1 \ &A2), (3, 2 \ 1, 1), 2, 1" ///
    "3200 J(1, 4, 0), (2, 1), (&A1 \ &A2), (3, 2 \ 1, 1), 3, 1" ///
    "3200 J(1, 4, 0), (2, 1), (&A1 \ &A2), (3, 2 \ 1, 1), 2, 3" ///
    "3010 J(1, 4, 0), (2, 1), pn, (3, 2 \ 1, 1), 2, 1" "3257 J(1, 4, 0), (2, 1), (1 \ 2), (3, 2), 2, 1" ///
    "3203 J(1, 4, 0), (2, 1), (&A1, &A2), (3, 2), 2, 1" "3202 J(4, 1, 0), (2, 1), (&A1 \ &A2), (3, 2), 2, 1" {
    gettoken want args : c
    capture vima: i_xtgm_bbsetup(`args')
    if _rc != `want' {
        display as error `"i_xtgm_bbsetup(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
}
vima: out = J(1, 3, 7)
capture vima: i_xtgm_bbsetup(out, (2, 1, 1), (&A1 \ &A2 \ &A1), (3, 2, 1), 3, 1)
if _rc != 3200 local ok = 0
vima: ok(out == J(1, 3, 7))
foreach c in "3200 xb, 2, 7, yb, W0, zg" "3200 xb, 0, 5, yb, W0, zg" "3200 xb, 2, 5, yb, W0, zg[1..3]" ///
    "3200 xb, 2, 5, yb, W0[1..3, .], zg" "3200 xb, 2, 5, yb[1..4], W0, zg" "3203 xb, 2, 5, yb, W0, zg'" {
    gettoken want args : c
    capture vima: i_xtgm_get_mu_and_V(`args', "count", .)
    if _rc != `want' {
        display as error `"i_xtgm_get_mu_and_V(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
}
capture vima: i_xtgm_get_mu_and_V(xb, 2, 5, yn, W0, zg, "logistic", n[1..4])
if _rc != 3200 local ok = 0
capture vima: i_xtgm_get_mu_and_V(xb, 2, 5, yn, W0, zg, 1, n)
if _rc != 3254 local ok = 0
foreach c in "2, 7, 1, 3, F" "2, 5, 4, 4, F" "2, 5, 3, 2, F" "2, 5, 1, 3, J(2, 3, 1)" {
    capture vima: i_xtgm_get_G(yb, off, C, gam, `c', "count", .)
    if _rc != 3200 {
        display as error `"i_xtgm_get_G(..., `c') gave `=_rc', not 3200"'
        local ok = 0
    }
}
foreach c in "3200 M, 3, Z, 2, 6, 2, 0, (1, 3), 0, ge" "3200 M, 2, Z, 2, 7, 2, 0, (1, 3), 0, ge" ///
    "3200 M, 2, Z, 2, 6, 3, 0, (1, 3), 0, ge" "3200 M, 2, Z, 2, 6, 2, 0, (1, 4), 0, ge" ///
    "3202 M, 2, Z, 2, 6, 2, 0, (1 \ 3), 0, ge" "3204 M, 2, Z, 2, 6, 2, (0, 0), (1, 3), 0, ge" {
    gettoken want args : c
    vima: M = (1, 2 \ 3, 4 \ 5, 6 \ 7, 8 \ 9, 10 \ 11, 12)
    capture vima: i_xtgm_update_Zgamma(`args')
    if _rc != `want' {
        display as error `"i_xtgm_update_Zgamma(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
}
vima: Pn = (&P1' \ NULL \ &P3')
foreach c in "3200 (0.5, -0.25)', (1, 2, 2), (4, 5, 4), 3, P, (2, 3, 2), Q" ///
    "3200 (0.5, -0.25)', (1, 2, 2), (4, 6, 3), 3, P, (2, 3, 2), Q" ///
    "3200 (0.5, -0.25)', (1, 2, 2), (4, 5, 3), 3, P, (2, 3, 3), Q" ///
    "3200 (0.5, -0.25)', (1, 2, 2), (4, 5, 3), 4, P, (2, 3, 2), Q" ///
    "3010 (0.5, -0.25)', (1, 2, 2), (4, 5, 3), 3, Pn, (2, 3, 2), Q" {
    gettoken want args : c
    capture vima: i_xtgm_get_gamma(`args')
    if _rc != `want' {
        display as error `"i_xtgm_get_gamma(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
}
if !`ok' error 9

* Third and fourth moments against numpy (moments_oracle.py), products with
* an elementary matrix against the full product, and the tolerant lower
* triangular solve.
* One observation, so that the checks of return codes count it.
set obs 1
vima:
X = (1.0, 2.0, 0.5 \ 2.5, -1.0, 1.5 \ 0.3, 0.7, -2.0 \ 4.0, 1.1, 0.9 \ -1.2, 3.3, 2.2 \ 0.8, -0.4, 1.0)
w = (1.0, 2.0, 0.5, 1.5, 3.0, 1.0)'
mu = colsum(X) / 6
V = (X :- mu)' * (X :- mu) / 5
void ok(real scalar c)
{
    if (!c) exit(9)
}
// The r x c elementary matrix with 1 at (i,j), and at (j,i) when s.
real matrix E(real scalar i, real scalar j, real scalar r, real scalar c, real scalar s)
{
    real matrix e
    e = J(r, c, 0); e[i,j] = 1
    if (s) e[j,i] = e[j,i] + 1
    return(e)
}
end

* The third moments, unweighted and weighted; a weight of one row is ignored.
vima: ms = (1.3157407407407413, 1.9200000000000006, 1.6101851851851858, -1.6107777777777779, -1.8326666666666671, -1.8990370370370366 \ 1.9199999999999999, -1.6107777777777779, -1.8326666666666671, 0.70800000000000141, 1.9488888888888896, 0.36866666666666731 \ 1.6101851851851856, -1.8326666666666671, -1.8990370370370366, 1.9488888888888896, 0.36866666666666731, -2.5419259259259244)
vima: ok(mreldif(_cov_ms(X, mu), ms) < 1e-13 & _cov_ms(X, 7, mu) == _cov_ms(X, mu))
vima: msw = (-0.87712962962962748, 4.1003919753086411, 3.4366759259259263, -3.5182268518518511, -3.3334182098765437, -2.0354490740740747 \ 4.1003919753086429, -3.5182268518518516, -3.3334182098765441, 2.5331527777777794, 3.5151759259259272, 1.4029243827160505 \ 3.4366759259259263, -3.3334182098765437, -2.0354490740740747, 3.5151759259259263, 1.4029243827160502, 0.21512037037037166)
vima: ok(mreldif(_cov_ms(X, w, mu), msw) < 1e-13)
* The fourth moments less products of V, unweighted and weighted.
vima: ss = (5.5513211851851842, -1.031769999999999, -2.4712550370370363, -1.4676047407407413, 1.875876888888889, -3.1872685925925928 \ -1.031769999999999, 4.4979259259259265, 3.3169488888888887, -3.1394699999999998, -2.15491462962963, 0.80513111111110947 \ -2.4712550370370363, 3.3169488888888887, 3.5520914074074077, -2.9210892962962962, -2.2042328888888902, 1.561931518518517 \ -1.4676047407407404, -3.1394700000000015, -2.9210892962962975, 2.1636505833333315, 1.0992192500000013, -2.454163268518518 \ 1.875876888888889, -2.15491462962963, -2.2042328888888902, 1.0992192500000013, 2.4827833981481495, 1.1358399166666666 \ -3.1872685925925932, 0.80513111111110947, 1.5619315185185163, -2.4541632685185184, 1.1358399166666666, 5.315393546296292)
vima: S = _cov_ss(X, mu, V); ok(mreldif(S, ss) < 1e-12 & S == S')
vima: ssw = (11.451155547325101, -6.9230293621399133, -6.2621839465020539, 4.2928268950617259, 5.1913445329218098, -1.5558501255144028 \ -6.9230293621399133, 10.258357561728394, 6.6324165329218099, -8.9703521759259246, -5.3393554475308642, -1.6681564146090553 \ -6.2621839465020539, 6.6324165329218099, 5.1835098744855976, -6.1055301141975322, -4.677520414609055, -1.817571850823047 \ 4.2928268950617277, -8.9703521759259264, -6.1055301141975331, 7.797439472222222, 4.0937384629629658, -0.25827098456789965 \ 5.1913445329218115, -5.339355447530866, -4.6775204146090559, 4.0937384629629658, 4.6786756820987678, 1.9093164341563804 \ -1.5558501255144028, -1.6681564146090553, -1.817571850823047, -0.25827098456790054, 1.90931643415638, 0.46091926646090453)
vima: ok(mreldif(_cov_ss(X, w, mu, V), ssw) < 1e-12)
* Only V's upper triangle is read; one column gives m4 - V^2.
vima: Vu = V; Vu[2,1] = 99; Vu[3,1] = -99; ok(_cov_ss(X, mu, Vu) == S)
vima: x = X[.,1]; m = sum(x) / 6; ok(reldif(_cov_ss(x, m, 0.7), sum((x :- m):^4) / 6 - 0.49) < 1e-14)
* No rows, or weights summing to 0, leave nothing to divide by: every
* element is missing.
vima: ok(_cov_ms(J(0, 2, 0), (0, 0)) == J(2, 3, .) & _cov_ss(J(0, 2, 0), (0, 0), I(2)) == J(3, 3, .))
vima: ok(_cov_ms(X, (1,-1,1,-1,1,-1)', mu) == J(3, 6, .))
* Refusals: a weight of other rows, a weight that is not a real array, mu not
* a row or of other columns, V of other size.
capture vima: _cov_ms(X, (1\2), mu)
assert _rc == 3200
capture vima: _cov_ms(X, J(6, 1, "a"), mu)
assert _rc == 3253
capture vima: _cov_ms(X, mu')
assert _rc == 3202
capture vima: _cov_ms(X, (1, 2))
assert _rc == 3200
capture vima: _cov_ss(X, mu, I(2))
assert _rc == 3200
capture vima: _cov_ms(("a","b"), (1, 2))
assert _rc == 3253

* Elementary products equal the products with E formed in full.
vima: Z = (1, 0, 2, -1 \ 3, 1, 0, 0.5 \ -2, 4, 1, 1)
vima: ok(_crmult(X, 2, 3, Z) == X * E(2, 3, 3, 3, 0) * Z & _crmult(X, 2, 2, Z, 1) == 2 * X[.,2] * Z[2,.])
vima: ok(_crmult(X, 1, 3, Z, 1) == X * E(1, 3, 3, 3, 1) * Z & _crmult(X, 1.9, 3, Z) == _crmult(X, 1, 3, Z))
vima: ok(_crmultI(X, 2, 4, 3, 5) == X * E(2, 4, 3, 5, 0) & _crmultI(X, 3, 3, 3, 3, 1) == X * E(3, 3, 3, 3, 1))
vima: ok(_crImult(Z, 2, 3, 4, 3) == E(2, 3, 4, 3, 0) * Z & _crImult(Z, 1, 3, 3, 3, 1) == E(1, 3, 3, 3, 1) * Z)
vima: ok(_crmult(X, 1, 1, Z, .) == X[.,1] * Z[1,.])
* Missing values: in X's column always 3351; in Z's row only where X's
* column is nonzero.
vima: Xm = X; Xm[4,2] = .; Zm = Z; Zm[3,2] = .
capture vima: _crmult(Xm, 2, 1, Z)
assert _rc == 3351
capture vima: _crmult(X, 2, 3, Zm)
assert _rc == 3351
vima: ok(_crmult(J(6, 3, 0), 2, 3, Zm) == J(6, 4, 0))
* Indices: 0.5 truncates to 0, missing is an invalid subscript, the exchanged
* term of the symmetric forms must fit the operand.
capture vima: _crmult(X, 0.5, 1, Z)
assert _rc == 3200
capture vima: _crmult(X, ., 1, Z)
assert _rc == 3301
capture vima: _crmult(X, 1, 2, Z[|1,1 \ 2,4|], 1)
assert _rc == 3200
capture vima: _crmultI(X, 1, 4, 4, 4, 1)
assert _rc == 3200
capture vima: _crImult(Z, 4, 1, 4, 4, 1)
assert _rc == 3200
capture vima: _crmultI(X, 1, 2, 3, 3, (1,1))
assert _rc == 3204

* The lower-triangular solve against numpy; nothing above the diagonal is read.
vima: L = (2, 7, 7 \ 1, -3, 7 \ 0.5, 4, 1.5); B = (1, 2 \ 0, -1 \ 3, 0.5)
vima: R = .; r = .; _solvelower_u(L, B, R, r)
vima: ok(mreldif(R, (0.5, 1 \ 0.16666666666666674, 0.66666666666666663 \ 1.3888888888888888, -1.7777777777777777)) < 1e-15 & r == 3)
* X may be B itself; complex operands give the complex product.
vima: B2 = B; _solvelower_u(L, B2, B2); ok(B2 == R)
vima: CR = C(0, 0); _solvelower_u(C(L, 0 * L), C(B, B), CR); ok(mreldif(CR, C(R, R)) < 1e-15)
* A pivot not above the tolerance is rejected as by _invlower_u(): the rank
* counts it out and the result is that inverse's lower triangle times B; a
* diagonal value replaces every pivot.
vima: r = .; _solvelower_u(L, B, R, r, 2.5); A = L; _invlower_u(r2 = ., A, 2.5)
vima: A[1,2] = 0; A[1,3] = 0; A[2,3] = 0; ok(r == 1 & r2 == 1 & mreldif(R, A * B) < 1e-15 & R[1,.] == 2 * B[1,.])
vima: r = .; _solvelower_u(L, B, R, r, 0, 1); ok(R == (1, 2 \ -1, -3 \ 6.5, 11.5) & r == 3)
capture vima: _solvelower_u(L[|1,1 \ 2,3|], B, R)
assert _rc == 3205
capture vima: _solvelower_u(L, B[|1,1 \ 2,2|], R)
assert _rc == 3200
capture vima: _solvelower_u(L, B, "x")
assert _rc == 3200
capture vima: _solvelower_u(C(L, L), C(B, B), CR, r, 0, 1)
assert _rc == 3250
* Views are refused, as is a view weight of the moments.
set obs 3
generate a = _n
generate b = 2
generate c = 1
vima: qv_view(Vw, ., ("a","b","c"))
capture vima: _solvelower_u(Vw, B, R)
assert _rc == 3103
vima: qv_view(Va, ., "a")
capture vima: _cov_ms(J(3, 3, 1), Va, (1, 1, 1))
assert _rc == 3103

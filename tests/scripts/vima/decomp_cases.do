* The LU, QR and eigen built-ins: singular and missing inputs, tolerances,
* empty matrices, shapes of the outputs, and the argument errors.
set obs 1
vima:
// a singular A: result 1, the solution all missing, A emptied
A = (1,2\2,4); B = (1\2)
if (_lusolve_la(A, B) != 1 | B != (.\.) | rows(A) != 0 | cols(A) != 0) exit(9)
// a missing value in A or B: result 0, no library call
A = (1,.\2,4); B = (1,1\2,2)
if (_lusolve_la(A, B) != 0 | B != J(2,2,.) | rows(A) != 0) exit(9)
A = (1,0\0,1); B = (1\.a)
if (_lusolve_la(A, B) != 0 | B != (.\.)) exit(9)
// every pivot exactly zero is singular, whatever the tolerance
A = J(3,3,0); B = J(3,1,1)
if (_lusolve_la(A, B) != 1 | B != J(3,1,.)) exit(9)
A = J(3,3,0); B = J(3,1,1)
if (_lusolve_la(A, B, 0) != 1) exit(9)
A = J(2,2,0); b = 7
if (_luinv_la(A, b) != 1 | A != J(2,2,.) | b != 7) exit(9)
// nearly singular: relative test by default, absolute with a negative tol
N = (1,1\1,1+1e-14)
A = N; B = (1\1)
if (_lusolve_la(A, B) != 1) exit(9)
A = N; B = (1\1)
if (_lusolve_la(A, B, -1e-300) != 0 | mreldif(B, (1\0)) > 1e-6) exit(9)
A = N; B = (1\1)
if (_lusolve_la(A, B, 1e-3) != 0) exit(9)
// a result that overflows is stored as missing
A = (1e-310,0\0,1); B = (1\1)
if (_lusolve_la(A, B, -1e-320) != 0 | B != (.\1)) exit(9)
A = (1e-310,0\0,2); b = .
if (_luinv_la(A, b, -1e-320) != 0 | A != (.,0\0,0.5)) exit(9)
// several right-hand sides, complex
A = C((2,1\1,3), (1,0\0,-1)); X = (1+1i, 2\ 3, -1i)
B = X
K = A
if (_lusolve_la(K, B) != 0 | mreldif(A*B, X) > 1e-14) exit(9)
// the inverse: empty, singular, missing; the blocked flag
A = J(0,0,.); b = 5
if (_luinv_la(A, b) != 0 | b != 0) exit(9)
A = (1,2\2,4); b = 5
if (_luinv_la(A, b) != 1 | A != J(2,2,.)) exit(9)
A = (1,.\2,4); b = 5
if (_luinv_la(A, b) != 0 | A != J(2,2,.) | b != 5) exit(9)
A = (2,1\1,3); b = .
if (_luinv_la(A, b) != 0 | b != 0 | mreldif(A, (0.6,-0.2\-0.2,0.4)) > 1e-15) exit(9)
G = uniform(150,150) + 150*I(150)
A = G
if (_luinv_la(A, b) != 0 | b != 1 | mreldif(A*G, I(150)) > 1e-12) exit(9)
// _lud2_la: shapes of the pivots, the blocked flag, a missing value
F = (1,2\3,4\5,6); p = .; b = .
_lud2_la(F, p, b)
if (rows(p) != 2 | cols(p) != 1 | b != 0 | p != (3\3)) exit(9)
L = (1,0\F[2,1],1\F[3,1],F[3,2]); U = (F[1,.]\0,F[2,2])
if (mreldif(L*U, (5,6\1,2\3,4)) > 1e-15) exit(9)
F = (1,.\3,4); p = .; b = 9
_lud2_la(F, p, b)
if (p != 1 | F != J(2,2,.) | b != 9) exit(9)
F = J(0,3,.); p = .
_lud2_la(F, p, b)
if (rows(p) != 0 | cols(p) != 1) exit(9)
F = G; p = .
_lud2_la(F, p, b)
if (b != 1 | rows(p) != 150) exit(9)
// _hqrdp_la: free pivoting, a fixed first column, a missing value, empty
Q0 = (1,2,3\4,5,6.5\7,8.5,9\-1,0,2\3,-2,1)
H = Q0; tau = .; p = .
_hqrdp_la(H, tau, p)
if (p[1] == 1 | cols(tau) != 3) exit(9)
H = Q0; p = (1,0,0)
_hqrdp_la(H, tau, p)
if (p[1] != 1) exit(9)
H = (1,.\2,3\4,5); p = .
_hqrdp_la(H, tau, p)
if (p != (1,2) | tau != (.,.) | H != J(3,2,.)) exit(9)
H = J(0,0,.); p = .
_hqrdp_la(H, tau, p)
if (cols(tau) != 0 | cols(p) != 0) exit(9)
// _hqrdq1 and _hqrdmult: a missing value, empty, Q'Q = I, Q'(QC) = C
H = Q0; p = .
_hqrdp_la(H, tau, p)
Qf = H
_hqrdq1(Qf, tau)
if (mreldif(Qf'Qf, I(3)) > 1e-14) exit(9)
Qm = (1,.\2,3); t2 = (1,1)
_hqrdq1(Qm, t2)
if (Qm != J(2,2,.)) exit(9)
Cm = (1,2\3,4\5,6\7,8\9,10)
_hqrdmult(H, tau, Cm, 0)
_hqrdmult(H, tau, Cm, 1)
if (mreldif(Cm, (1,2\3,4\5,6\7,8\9,10)) > 1e-14) exit(9)
Cm = (1\2\3\.\5)
_hqrdmult(H, tau, Cm, 0)
if (Cm != J(5,1,.)) exit(9)
Cm = J(5,0,.)
_hqrdmult(H, tau, Cm, 1)
if (rows(Cm) != 5 | cols(Cm) != 0) exit(9)
// _eigen_la: a rotation gives a conjugate pair and conjugate vectors
R = (0,-1\1,0); M = R; X = .; L = .; rc = 0
if (_eigen_la(1, M, X, L, rc, 0) != 0 | rows(M) != 0 | !iscomplex(X)) exit(9)
if (abs(L[1] - conj(L[2])) > 1e-15 | abs(Im(L[1])) != 1 | Re(L) != (0,0)) exit(9)
if (mreldif(X[.,1], conj(X[.,2])) > 1e-15 | mreldif(R*X, X:*L) > 1e-15) exit(9)
// left vectors as rows, L as a column
M = R; X = .
if (_eigen_la(2, M, X, L, rc, 0) != 0 | rows(L) != 2 | cols(L) != 1) exit(9)
if (mreldif(X*R, L:*X) > 1e-15) exit(9)
// no vectors: X untouched; rcond filled
M = (2,1\0,3); X = "keep"; rc = 1
if (_eigen_la(0, M, X, L, rc, 0) != 0 | X != "keep" | cols(rc) != 2 | rows(rc) != 1) exit(9)
if (rc[1] <= 0 | rc[1] > 1) exit(9)
// a missing value: everything missing, shapes by side
M = (1,.\2,3); X = .; rc = 1
if (_eigen_la(2, M, X, L, rc, 0) != 0 | rows(M) != 0) exit(9)
if (L != J(2,1,.) | rows(X) != 2 | cols(X) != 2 | rc != J(2,1,.)) exit(9)
// empty
M = J(0,0,.); X = .; rc = 1
if (_eigen_la(2, M, X, L, rc, 0) != 0 | rows(L) != 0 | cols(L) != 1 | rows(X) != 0) exit(9)
// _symeigen_la: ascending values, the upper triangle of a real A, empty
M = (2,1\5,2); X = .; L = .
if (_symeigen_la(1, M, X, L) != 0 | mreldif(L, (1,3)) > 1e-15) exit(9)
if (mreldif(abs(X), J(2,2,sqrt(0.5))) > 1e-15) exit(9)
M = (2,1\5,2); X = "keep"
if (_symeigen_la(0, M, X, L) != 0 | X != "keep" | mreldif(L, (1,3)) > 1e-15) exit(9)
M = (2,.\1,2); X = .
if (_symeigen_la(1, M, X, L) != 0 | L != (.,.) | X != J(2,2,.)) exit(9)
M = J(0,0,.); X = .
if (_symeigen_la(1, M, X, L) != 0 | rows(X) != 0 | cols(X) != 0 | rows(L) != 1 | cols(L) != 0) exit(9)
M = (2, 1i\ -1i, 2); X = .
if (_symeigen_la(1, M, X, L) != 0 | mreldif(L, (1,3)) > 1e-15 | !iscomplex(X)) exit(9)
end
* argument errors: the code each call must give
program refuses
    gettoken want 0 : 0
    capture vima: B = .; p = .; t = .; X = .; L = .; `0'
    if _rc != `want' {
        display as error `"`0' gave `=_rc', expected `want'"'
        exit 9
    }
end
refuses 3205 _lusolve_la((1,2,3), B)
refuses 3200 _lusolve_la(I(2), (1\2\3))
refuses 3250 _lusolve_la(I(2), (1i\2))
refuses 3251 _lusolve_la(I(2), ("a"\"b"))
refuses 3204 _lusolve_la(I(2), (1\2), (1,2))
refuses 3253 _lusolve_la(I(2), (1\2), 1i)
refuses 3204 _luinv_la(I(2), (1,2))
refuses 3253 _luinv_la(I(2), "b")
refuses 3251 _lud2_la(("a","b"), p, 1)
refuses 3204 _lud2_la(I(2), p, (1,2))
refuses 3300 _hqrdp_la(I(2), t, (2,0))
refuses 3200 _hqrdp_la((1,2,3\4,5,6), t, .)
refuses 3200 _hqrdp_la(I(3), t, (0,0))
refuses 3202 _hqrdp_la(I(2), t, (0\0))
refuses 3200 _hqrdq1(I(3), (1,1))
refuses 3250 _hqrdq1(I(2), (1i,1))
refuses 3930 _hqrdq1((1,2,3\4,5,6), (1,1,1))
refuses 3200 _hqrdmult(I(3), (1,1), I(3), 0)
refuses 3200 _hqrdmult(I(3), (1,1,1), I(2), 0)
refuses 3204 _hqrdmult(I(3), (1,1,1), I(3), (0,1))
refuses 3205 _eigen_la(1, (1,2,3), X, L, 0, 0)
refuses 3204 _eigen_la((1,2), I(2), X, L, 0, 0)
refuses 3253 _eigen_la(1i, I(2), X, L, 0, 0)
refuses 3251 _symeigen_la(1, ("a"), X, L)
refuses 3205 _symeigen_la(1, (1,2), X, L)
* one value in two roles
capture vima: A = I(2); L = .; _eigen_la(1, A, A, L, 0, 0)
assert _rc == 3002
capture vima: A = I(2); X = .; rc = 1; _eigen_la(0, A, X, rc, rc, 0)
assert _rc == 3002
capture vima: A = I(2); X = .; _symeigen_la(1, A, X, X)
assert _rc == 3002
capture vima: A = (1,2\3,4\5,6); b = .; _lud2_la(A, A, b)
assert _rc == 3002
capture vima: A = (1,2\3,4\5,6); p = .; _hqrdp_la(A, A, p)
assert _rc == 3002
* a view is refused
generate double x = 2
capture vima: V = .; qv_view(V, ., "x"); p = .; b = .; _lud2_la(V, p, b)
assert _rc == 3103
capture vima: V = .; qv_view(V, ., "x"); B = 1; _lusolve_la(V, B)
assert _rc == 3103

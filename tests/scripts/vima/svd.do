* _svd_2(), ginvr() and _svd_la(): against numpy's figures (svd_oracle.py),
* the reconstruction A = U diag(s) V', ginvr() from the engine's U, s and V to
* the last bit, and the argument errors.
set obs 1
vima:
A = (2,1,0\1,3,1\0,1,4\1,1,1)
G = ginvr(A)
P = (0.519607843137255, -0.24509803921568657, 0.00980392156862746, 0.20588235294117652 \ -0.19607843137254902, 0.4509803921568627, -0.09803921568627445, -0.05882352941176471 \ 0.02941176470588232, -0.1176470588235294, 0.26470588235294107, 0.05882352941176467)
if (mreldif(G, P) > 1e-12) exit(9)
// the own engine: U diag(s) V' reproduces A, s not negative
U = A
s = .; V = .
_svd_2(U, s, V)
if (mreldif(U*(I(3):*s)*V', A) > 1e-13 | s[1] < 0 | s[2] < 0 | s[3] < 0) exit(9)
// the library: sorted singular values
L = A
w = .; Vt = .; U4 = .; UC = .; VC = .
if (_svd_la(L, w) != 0) exit(9)
if (mreldif(w, (4.995342677284053\3.0472510586224484\1.3269561116438506)) > 1e-12) exit(9)
if (rows(L) != 0 | cols(L) != 0) exit(9)
L = A
if (_svd_la(L, w, Vt) != 0) exit(9)
if (mreldif(L*(I(rows(w)):*w')*Vt, A) > 1e-13 | rows(L) != 4 | cols(L) != 3) exit(9)
L = A
if (_svd_la(L, w, U4, Vt) != 0) exit(9)
if (mreldif(U4[.,(1,2,3)]*(I(rows(w)):*w')*Vt, A) > 1e-13 | rows(U4) != 4 | mreldif(U4'U4, I(4)) > 1e-13) exit(9)
// a complex matrix
C = (1+1i, 2\ 3, 4-1i)
K = C
if (_svd_la(K, w, UC, VC) != 0) exit(9)
if (mreldif(UC*(I(rows(w)):*w')*VC, C) > 1e-13) exit(9)
// a missing value: result 1, outputs missing
M = (1,.\2,3)
if (_svd_la(M, w) != 1 | w != (.\.)) exit(9)
// ginvr: nonsingular, rank deficient, zero, tolerance, huge elements
if (mreldif(ginvr((2,1\1,3)), (0.6,-0.2\-0.2,0.4)) > 1e-14) exit(9)
if (ginvr((1,0\0,1\0,0)) != (1,0,0\0,1,0)) exit(9)
if (ginvr(J(3,2,0)) != J(2,3,0)) exit(9)
if (mreldif(ginvr((1e200,0\0,1e200)), (1e-200,0\0,1e-200)) > 1e-15) exit(9)
_ginvEditVal = 0.5
if (mreldif(ginvr((4,0\0,1)), (0.25,0\0,0)) > 1e-15) exit(9)
_ginvEditVal = 1e-6
// ginvr() to the last bit: V times the rows of U divided by the singular
// values, those below the tolerance dropped (columns of 0)
rseed(12345)
X = uniform(70, 30)
U = X; s = .; V = .
_svd_2(U, s, V)
if (ginvr(X) != V * (U :/ s)') exit(9)
Y = X[., 1..10] * uniform(10, 30)
U = Y; s = .; V = .
_svd_2(U, s, V)
R = U :/ s
w = 0
for (i = 1; i <= cols(s); i++) {
    if (s[i] > w) w = s[i]
}
d = 0
for (i = 1; i <= cols(s); i++) {
    if (s[i] < 1e-6 * w) {
        R[., i] = J(rows(R), 1, 0)
        d++
    }
}
if (d != 20 | ginvr(Y) != V * R') exit(9)
end
capture vima: ginvr((1,2,3\4,5,6))
assert _rc == 3200
capture vima: ginvr((1,.\2,3))
assert _rc == 3351
capture vima: ginvr((1i,2\3,4))
assert _rc == 3253
capture vima: A = (1,2\3,4); V = .; _svd_2(A, A, V)
assert _rc == 3002
capture vima: A = (1,2,3\4,5,6); s = .; Vt = .; _svd_la(A, s, Vt)
assert _rc == 3200
capture vima: A = (1,2\3,4); _svd_la(A, A)
assert _rc == 3002

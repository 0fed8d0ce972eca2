* _cholesky(): the factor in place, the missing pattern of every failure, and
* the argument errors that leave the argument untouched.
set obs 1
vima:
A = (4,2\2,3)
_cholesky(A)
if (mreldif(A, (2,0\1,1.4142135623730951)) > 1e-15) exit(9)
// a matrix that is not positive definite: missing on and below, 0 above
B = (1,2\2,1)
_cholesky(B)
if (B != (.,0\.,.)) exit(9)
// a missing value anywhere, even above the diagonal
M = (4,.a\2,3)
_cholesky(M)
if (M != (.,0\.,.)) exit(9)
// only the lower triangle is read
U = (4,99\2,3)
_cholesky(U)
if (mreldif(U, (2,0\1,1.4142135623730951)) > 1e-15) exit(9)
S = 4
_cholesky(S)
if (S != 2) exit(9)
S = -1
_cholesky(S)
if (S != .) exit(9)
E = J(0,0,.)
_cholesky(E)
if (rows(E) != 0 | cols(E) != 0) exit(9)
// Hermitian positive definite: A = LL^H with a real positive diagonal
H = (4, 1-2i \ 1+2i, 6)
L = H
_cholesky(L)
if (mreldif(L*L', H) > 1e-14) exit(9)
if (mreldif(L, (2,0\0.5+1i,2.179449471770337)) > 1e-15 | L[1,2] != 0) exit(9)
end
* argument errors: the argument is untouched
vima: R = (1,2,3\4,5,6)
capture vima: _cholesky(R)
assert _rc == 3205
vima: if (R != (1,2,3\4,5,6)) exit(9)
vima: T = ("a","b"\"c","d")
capture vima: _cholesky(T)
assert _rc == 3251
vima: if (T != ("a","b"\"c","d")) exit(9)
set obs 2
generate x = _n
generate y = 2
vima: qv_view(V, ., ("x","y"))
capture vima: _cholesky(V)
assert _rc == 3103
assert x[2] == 2 & y[1] == 2

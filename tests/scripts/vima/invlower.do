* _invlower_u(): the tolerant in-place inverse of a lower-triangular matrix.
set obs 1
vima:
r = .
A = (2,0\1,4)
_invlower_u(r, A, 0)
if (A != (0.5,0\-0.125,0.25) | r != 2) exit(9)
A = (2,0\1,4)
_invlower_u(r, A, 3)
if (A != (2,0\-0.5,0.25) | r != 1) exit(9)
// a pivot equal to the tolerance is rejected
A = (2,0\1,4)
_invlower_u(r, A, 4)
if (r != 0 | A != (2,0\0,4)) exit(9)
// d = 1: the inverse of the unit lower-triangular part; the upper triangle is untouched
L = (9,7,7\2,9,7\3,4,9)
_invlower_u(r, L, 0, 1)
if (r != 3 | L != (1,7,7\-2,1,7\5,-4,1)) exit(9)
// a full-rank matrix against its inverse
T = (4,0,0\2,5,0\1,3,6)
U = T
_invlower_u(r, U, 1e-12)
if (mreldif(U*T, I(3)) > 1e-15) exit(9)
// complex
Z = (2i,0\1,1+1i)
W = Z
_invlower_u(r, W, 0)
if (r != 2 | mreldif(W*Z, I(2)) > 1e-15) exit(9)
E = J(0,0,.)
_invlower_u(r, E, 0)
if (r != 0) exit(9)
end
capture vima: Z = (1i,0\1,1); _invlower_u(r, Z, 0, 1)
assert _rc == 3250
capture vima: A = (1,2,3\4,5,6); _invlower_u(r, A, 0)
assert _rc == 3205
clear
set obs 2
generate x = _n
generate y = 1
vima: qv_view(V, ., ("x","y"))
capture vima: _invlower_u(r, V, 0)
assert _rc == 3103

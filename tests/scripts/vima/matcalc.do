* Duplication, elimination and commutation matrices, vec, vech, _diag() and
* the library layout switch, all in place.
set obs 1
vima:
D = J(4,3,0)
_dmatrix_u(D, 2)
if (D != (1,0,0\0,1,0\0,1,0\0,0,1)) exit(9)
L = J(3,4,0)
_lmatrix_u(L, 2.9)
if (L != (1,0,0,0\0,1,0,0\0,0,0,1)) exit(9)
// vec(A) = D vech(A) for a symmetric A; vech(A) = L vec(A)
S = (1,2,3\2,4,5\3,5,6)
D3 = J(9,6,0)
_dmatrix_u(D3, 3)
L3 = J(6,9,0)
_lmatrix_u(L3, 3)
v = J(9,1,0)
_vec_u(S, v)
h = J(6,1,0)
_vech_u(S, h)
if (h != (1\2\3\4\5\6)) exit(9)
if (D3*h != v | L3*v != h) exit(9)
// K vec(A) = vec(A')
K = J(6,6,0)
_kmatrix_u(K, 2, 3)
A = (1,2,3\4,5,6)
va = J(6,1,0)
_vec_u(A, va)
if (va != (1\4\2\5\3\6)) exit(9)
vt = J(6,1,0)
_vec_u(A', vt)
if (K*va != vt) exit(9)
// complex vec and vech keep the imaginary parts
Z = (1+1i, 2\3, 4-2i)
vz = J(4,1,0i)
_vec_u(Z, vz)
if (vz != (1+1i\3\2\4-2i)) exit(9)
hz = J(3,1,0i)
_vech_u(Z, hz)
if (hz != (1+1i\3\4-2i)) exit(9)
// _diag(): a vector, a scalar, and a complex vector for a real matrix
M = J(3,2,0)
_diag(M, (7\8))
if (M != (7,0\0,8\0,0)) exit(9)
_diag(M, 5)
if (M != (5,0\0,5\0,0)) exit(9)
R = I(2)
_diag(R, (1i, 2))
if (R != (1i,0\0,2)) exit(9)
Q = (1+1i, 2\3, 4)
_diag(Q, (9\8))
if (Q != (9,2\3,8)) exit(9)
// _flopin() then _flopout() restores
F = (1,2,3\4,5,6)
_flopin(F)
if (F != (1,4\2,5\3,6)) exit(9)
_flopout(F)
if (F != (1,2,3\4,5,6)) exit(9)
G = (1+2i, 3\4, 5-1i\7i, 8)
G0 = G
_flopin(G)
if (rows(G) != 2 | cols(G) != 3) exit(9)
_flopout(G)
if (G != G0) exit(9)
// _testflopin() and _testflopout() do the same under their own names
_testflopin(F)
if (F != (1,4\2,5\3,6)) exit(9)
_testflopin(G)
if (rows(G) != 2 | cols(G) != 3) exit(9)
_testflopout(G)
_testflopout(F)
if (F != (1,2,3\4,5,6) | G != G0) exit(9)
end
capture vima: _vec_u((1,2,3\4,5,6), J(1,6,0))
assert _rc == 3200
capture vima: _vec_u((1,2\3,4), J(4,1,0i))
assert _rc == 3250
capture vima: _dmatrix_u(J(4,4,0), 2)
assert _rc == 3200
capture vima: _dmatrix_u(J(4,3,0), (2,2))
assert _rc == 3204
capture vima: _kmatrix_u(J(6,5,0), 2, 3)
assert _rc == 3205
capture vima: _vech_u(J(2,3,0), J(3,1,0))
assert _rc == 3205
capture vima: _diag(J(3,3,0), (1,2))
assert _rc == 3200
capture vima: _diag(J(2,2,0), ("a","b"))
assert _rc == 3250
capture vima: _flopin("a")
assert _rc == 3251
capture vima: _testflopin("a")
assert _rc == 3251

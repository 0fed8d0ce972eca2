* _transposeonly(), _transpose() and _conj() change their argument in place.
set obs 1
vima:
A = (1,2,3\4,5,6)
_transpose(A)
if (A != (1,4\2,5\3,6)) exit(9)
_transposeonly(A)
if (A != (1,2,3\4,5,6)) exit(9)
r = (1,2,3,4,5)
_transpose(r)
if (r != (1\2\3\4\5)) exit(9)
Z = (1+2i, 3-1i \ 5, 7+1i)
W = Z
_transposeonly(W)
if (W != (1+2i, 5 \ 3-1i, 7+1i)) exit(9)
W = Z
_transpose(W)
if (W != (1-2i, 5 \ 3+1i, 7-1i)) exit(9)
W = Z
_conj(W)
if (W != (1-2i, 3+1i \ 5, 7-1i)) exit(9)
R = (1,2)
_conj(R)
if (R != (1,2)) exit(9)
E = J(0,3,.)
_transpose(E)
if (rows(E) != 3 | cols(E) != 0) exit(9)
// a large rectangular matrix
B = J(40,70,0)
for (i = 1; i <= 40; i++) for (j = 1; j <= 70; j++) B[i,j] = i*1000 + j
C = B
_transposeonly(C)
if (C != B') exit(9)
end
capture vima: _conj("a")
assert _rc == 3251
capture vima: _transpose(("a","b"))
assert _rc == 3251
set obs 2
generate x = _n
vima: qv_view(V, ., "x")
capture vima: _transpose(V)
assert _rc == 3103

* cross() and quadcross(): the forms chosen by the argument count, rows with
* missing values dropped, weights, constants, compensated sums and the
* argument errors.
set obs 1
vima:
X = (1,2\3,4\5,6\.,1)
Xu = (1,2\3,4\5,6)
// the symmetric form drops the row with a missing value
if (cross(X,X) != Xu'Xu) exit(9)
if (quadcross(X,X) != Xu'Xu) exit(9)
// an equal copy takes the general form with the same values
Y = X
if (cross(X,Y) != Xu'Xu) exit(9)
// a missing value in Z or in w drops the row too
Z = (1\1\.\1)
if (cross(X,Z) != (1,2\3,4)'(1\1)) exit(9)
w = (1\2\3\.)
D = (1,0,0\0,2,0\0,0,3)
if (cross(X,w,X) != Xu'D*Xu) exit(9)
if (quadcross(X,w,X) != Xu'D*Xu) exit(9)
// constants: symmetric with both, general with one
C = (Xu, J(3,1,1))
if (cross(X,1,X,1) != C'C) exit(9)
if (cross(X,1,X,0) != C'Xu) exit(9)
if (rows(cross(X,1,X,0)) != 3 | cols(cross(X,1,X,0)) != 2) exit(9)
if (cross(X,0,X,1) != Xu'C) exit(9)
if (cross(X,1,w,X,1) != C'D*C) exit(9)
// a scalar X: column sums; a missing one: zeros
if (cross(1,X) != (9,12)) exit(9)
if (cross(.,X) != (0,0)) exit(9)
if (cross(2,X) != (18,24)) exit(9)
// a scalar weight multiplies; 0 or missing give zeros
if (cross(X,2,X) != 2*Xu'Xu) exit(9)
if (cross(X,0,X) != J(2,2,0)) exit(9)
if (cross(X,.,X) != J(2,2,0)) exit(9)
// no row left, or no row at all: zeros of the full shape
if (cross((.,1),(.,1)) != J(2,2,0)) exit(9)
if (cross(J(0,3,0),J(0,3,0)) != J(3,3,0)) exit(9)
if (cross(J(0,2,0),1,J(0,3,0),1) != J(3,4,0)) exit(9)
// compensated sums keep what the plain ones lose
c = (1e16\1\-1e16)
q = quadcross(c,1,c,1)
if (q[2,2] != 3 | q[2,1] != 1) exit(9)
p = cross(c,1,c,1)
if (p[2,2] != 3 | p[2,1] != 0) exit(9)
end
* argument errors
vima: X = (1,2\3,4\5,6)
capture vima: cross(X,(1\2),X)
assert _rc == 3200
capture vima: cross(X,(1,2\3,4),X)
assert _rc == 3201
capture vima: cross(X,(1,2),X,0)
assert _rc == 3204
capture vima: cross(X,1,X,(0,1))
assert _rc == 3204
capture vima: cross("a",X)
assert _rc == 3253
capture vima: quadcross(X,(1\2))
assert _rc == 3200
* a view of the dataset
clear
set obs 4
generate a = _n
generate b = cond(_n == 2, ., 1)
vima: qv_view(V, ., ("a","b"))
vima: if (cross(V,V) != (26,8\8,3)) exit(9)
vima: if (cross(1,V) != (8,3)) exit(9)

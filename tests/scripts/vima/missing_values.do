* Missing-value counts and editors, value predicates, constants, versions
* and swap().
set obs 1
vima:
X = (1,.,.a\2,3,4)
if (rowmissing(X) != (2\0) | rownonmissing(X) != (1\3)) exit(9)
if (colmissing(X) != (0,1,1) | colnonmissing(X) != (2,1,1)) exit(9)
if (missing(X) != 2 | nonmissing(X) != 4 | hasmissing(X) != 1 | hasmissing((1,2)) != 0) exit(9)
if (rows(rowmissing(J(0,3,0))) != 0 | cols(rowmissing(J(0,3,0))) != 1) exit(9)
if (missing((1+1i, .)) != 1) exit(9)
Y = (.,.z,1)
_editmissing(Y, 0)
if (Y != (0,0,1)) exit(9)
Y = (.,.z,1)
_editvalue(Y, ., 0)
if (Y != (0,.z,1)) exit(9)
Z = (.+1i, 2)
_editmissing(Z, .)
if (Z[1] != . | Z[2] != 2) exit(9)
S = ("a","b","a")
_editvalue(S, "a", "")
if (S != ("","b","")) exit(9)
R = (1,2\3,4)
_replacevalues(R, (1,0\0,.), 9)
if (R != (9,2\3,9)) exit(9)
if (any(J(0,0,.)) != 0 | all(J(0,0,.)) != 0 | all((1,.)) != 1 | any((0,0)) != 0) exit(9)
if (anyof(J(0,0,.), J(0,0,.)) != 1 | anyof(J(0,0,.), 3) != 0 | anyof((.a), .) != 0) exit(9)
if (anyof(("a","b"), 1) != 0 | allof((.,.), .) != 1 | anyof((1,2,3), 2) != 1 | allof((1,2), 1) != 0) exit(9)
if (anyof(("x","y"), "y") != 1 | anyof((1+1i, 2), 1+1i) != 1 | anyof((1,2), 1+1i) != 0) exit(9)
if (orvexversion() != 1210 | byteorder() != 2) exit(9)
if (!(maxdouble() < .) | !(mindouble() < -1.7e308) | smallestdouble() != 2.2250738585072014e-308) exit(9)
A = (1,2,3)
B = "text"
swap(A, B)
if (A != "text" | B != (1,2,3)) exit(9)
if (isfleeting(A) != 0 | isfleeting((1,2)) != 1) exit(9)
end
capture vima: anyof((1,2), (1,2))
assert _rc == 3204
capture vima: _editmissing(("a"), 0)
assert _rc == 3251
capture vima: _editmissing((1,.), (0,0))
assert _rc == 3204
capture vima: orvexsetversion(99.4)
assert _rc == 3300
capture vima: orvexsetversion(1211)
assert _rc == 3300
vima: orvexsetversion(99.6); v1 = orvexsetversion(); w1 = orvexversion(); orvexsetversion(1000); v2 = orvexsetversion(); orvexsetversion(1210)
vima: if (v1 != 100 | w1 != 1210 | v2 != 1000 | orvexsetversion() != 1210) exit(9)

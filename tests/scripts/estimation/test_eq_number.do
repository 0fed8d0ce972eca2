* An equation given by number resolves in the equation form of a test as it
* does in the list form and in expressions.
clear
set obs 12
generate x1 = _n
generate x3 = mod(_n * 7, 5)
generate y = x1 + x3 + mod(_n, 3)
quietly _regress y x1 x3

_test x1 = x3
scalar f_named = r(F)
foreach h in "[#1]x1 = [#1]x3" "[#1]x1 = x3" "_b[[#1]x1] = [#1]_b[x3]" {
	_test `h'
	assert r(F) == f_named
	assert r(df) == 1
}
matrix V = e(V)
scalar d = _b[x1] - 2 * _b[x3]
scalar var_d = V[1,1] + 4 * V[2,2] - 4 * V[1,2]
_test [#1]x1 = 2 * [#1]x3
assert abs(r(F) - d^2 / var_d) < 1e-8 * r(F)

* unknown equations and coefficients
foreach h in "[#2]x1 = 0" "[#0]x1 = 0" "[nosuch]x1 = 0" "[#1]nosuch = 0" {
	capture _test `h'
	assert _rc == 111
}

* several equations: the number picks the equation, the name the coefficient
matrix b = (1, 2, 3, 4)
matrix colnames b = first:x first:_cons second:x second:_cons
matrix V = I(4)
matrix colnames V = first:x first:_cons second:x second:_cons
matrix rownames V = first:x first:_cons second:x second:_cons
ereturn post b V
_test [#2]x = [#1]x
matrix R = get(Rr)
assert R[1,1] == -1 & R[1,3] == 1 & R[1,2] == 0 & R[1,4] == 0
assert r(chi2) == 2
_test [second]x = [#1]_cons
matrix R = get(Rr)
assert R[1,2] == -1 & R[1,3] == 1
capture _test [#3]x = 0
assert _rc == 111

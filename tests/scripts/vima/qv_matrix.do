* Matrices from Vima: user, r() and e() matrices, default names, packed
* storage, replacement keeping the names, and the current estimates reached
* as e(b), e(V) and e(Cns).
* assert checks its expression once per observation.
set obs 1
vima: qv_matrix("A", (1, 2 \ 2, 1))
matrix C = (1, 2 \ 2, 1)
matrix rownames C = r1 r2
matrix colnames C = c1 c2
assert mreldif(A, C) == 0
assert "`: rownames A'" == "r1 r2"
assert "`: colnames A'" == "c1 c2"
vima: if (qv_matrix("A") != (1, 2 \ 2, 1)) exit(9)

* A symmetric 3 x 3 reads back the same (packed storage is invisible).
vima: S = (4, 1, 2 \ 1, 5, 3 \ 2, 3, 6)
vima: qv_matrix("S", S)
vima: if (qv_matrix("S") != S) exit(9)
vima: qv_matrix("N", (1, 2, 3 \ 4, 5, 6))
vima: if (qv_matrix("N") != (1, 2, 3 \ 4, 5, 6)) exit(9)

* A name that does not exist gives 0 x 0.
vima: if (rows(qv_matrix("nosuch")) != 0 | cols(qv_matrix("nosuch")) != 0) exit(9)

* Replacement keeps the names; another shape is refused.
matrix rownames N = a b
matrix colnames N = eq1:x eq1:y eq2:z
vima: qv_replacematrix("N", (7, 8, 9 \ 1, 2, 3))
assert N[1, 1] == 7 & N[2, 3] == 3
assert "`: rownames N'" == "a b"
assert "`: colfullnames N'" == "eq1:x eq1:y eq2:z"
capture vima: qv_replacematrix("N", (7, 8 \ 1, 2))
assert _rc == 3200
capture vima: qv_replacematrix("nosuch", (1, 2))
assert _rc == 3200
vima: qv_replacematrix("nosuch", J(0, 0, .))
vima: qv_replacematrix("S", (1, 0, 0 \ 0, 1, 0 \ 0, 0, 2))
assert S[3, 3] == 2 & S[1, 2] == 0

* Storing again gives default names; J(0, 0, .) drops a user matrix.
vima: qv_matrix("N", (1, 2))
assert "`: colnames N'" == "c1 c2"
vima: qv_matrix("N", J(0, 0, .))
capture confirm matrix N
if _rc == 0 error 9

* A same-named scalar goes when a user matrix is stored.
scalar Q = 1
vima: qv_matrix("Q", (5))
capture confirm scalar Q
if _rc == 0 error 9
if Q[1, 1] != 5 error 9

* r() matrices: the category, and J(0, 0, .) leaves an existing one.
vima: qv_matrix("r(m)", (1, 2), "hidden")
vima: if (qv_matrix_hcat("r(m)") != "hidden") exit(9)
vima: qv_matrix("r(m)", J(0, 0, .))
vima: if (qv_matrix("r(m)") != (1, 2)) exit(9)
vima: qv_numscalar("r(m2)", 1)
vima: qv_matrix("r(m2)", J(0, 0, .))
vima: if (rows(qv_numscalar("r(m2)")) != 0) exit(9)
vima: if (qv_matrix_hcat("A") != "visible") exit(9)
vima: if (qv_matrix_hcat("r(nosuch)") != "visible") exit(9)
capture vima: qv_matrix_hcat("return(x)")
assert _rc == 3999
vima: qv_matrix("r(m)", (3, 4), "11.1")
vima: if (qv_matrix_hcat("r(m)") != "11.1") exit(9)

* Names that may not be written.
foreach n in e(b) e(V) s(x) c(x) return(x) {
    capture vima: qv_matrix("`n'", (1, 2))
    assert _rc == 3300
}
capture vima: qv_matrix("A", "text")
assert _rc == 3253
capture vima: qv_matrix("A", (1, 2), "13")
assert _rc == 3300
vima: if (qv_matrix("A") != (1, 2 \ 2, 1)) exit(9)

* The estimates: e(V) with the regression's scale, e(b) as the coefficients.
set obs 20
generate x = _n
generate z = mod(_n * 7, 11)
generate y = 2 * x + z + mod(_n * 3, 5)
regress y x z
matrix V = e(V)
matrix b = e(b)
vima: if (mreldif(qv_matrix("e(V)"), qv_matrix("V")) > 1e-15) exit(9)
vima: if (qv_matrix("e(b)") != qv_matrix("b")) exit(9)
vima: if (rows(qv_matrix("e(Cns)")) != 0) exit(9)
* the scale is the residual variance: e(V) is s^2 (X'X)^-1 built here
vima:
X = (qv_data(., ("x", "z")), J(20, 1, 1))
y = qv_data(., "y")
bh = invsym(cross(X, X)) * cross(X, y)
e = y - X * bh
if (mreldif(qv_matrix("e(V)"), (cross(e, e) / 17) * invsym(cross(X, X))) > 1e-12) exit(9)
end
vima: qv_matrix("e(extra)", (1, 2, 3))
matrix E = e(extra)
assert E[1, 3] == 3

* e(Cns) is reached only from version 11 on.
program define postcns, eclass
    matrix b = (1, 2)
    matrix colnames b = x z
    matrix V = I(2)
    matrix colnames V = x z
    matrix rownames V = x z
    matrix Cm = (1, 0, 2)
    matrix colnames Cm = x z _r
    ereturn post b V
    ereturn repost Cns = Cm
end
postcns
vima: if (qv_matrix("e(Cns)") != (1, 0, 2)) exit(9)
version 10: vima: if (rows(qv_matrix("e(Cns)")) != 0) exit(9)
version 10.1: vima: if (rows(qv_matrix("e(Cns)")) != 0) exit(9)
vima: if (qv_matrix("e(V)") != I(2)) exit(9)

* After maximum likelihood e(V) is the estimator's own, unscaled; after a
* multinomial logit of four outcomes and three regressors e(b) is one row
* of 3 x 4 coefficients.
generate yb = mod(_n * _n, 3) == 1 | mod(_n, 7) == 2
quietly _logit yb x z
matrix V = e(V)
vima: if (mreldif(qv_matrix("e(V)"), qv_matrix("V")) > 1e-15) exit(9)
generate w = sin(_n)
generate y4 = 1 + mod(_n * _n, 3) + (mod(_n, 5) == 0) + (mod(_n, 7) == 3)
quietly _mlogit y4 x z w
matrix b = e(b)
vima: b = qv_matrix("e(b)")
vima: if (rows(b) != 1 | cols(b) != 12 | b != qv_matrix("b")) exit(9)

* A matrix the store cannot hold fails with 3900 and leaves the old one
* with its names.
matrix K = (1, 2)
matrix colnames K = first second
capture vima: qv_matrix("K", J(1, 40000, 0))
assert _rc == 3900
assert K[1, 2] == 2
assert "`: colnames K'" == "first second"

* Row and column names of matrices from Vima.
set obs 30
generate x = _n
generate d = mod(_n, 3) + 1
generate y = x + d + mod(_n * 7, 5)

* A stored matrix has the default names; equations and factor-variable names
* set from Vima read back the same and show in matrix list.
vima: qv_matrix("A", (1, 2, 3 \ 4, 5, 6))
vima: if (qv_matrixrowstripe("A") != ("", "r1" \ "", "r2")) exit(9)
vima: S = ("eq1", "x" \ "eq1", "1.g#c.z" \ "eq2", "_cons")
vima: qv_matrixcolstripe("A", S)
vima: if (qv_matrixcolstripe("A") != S) exit(9)
assert "`: colfullnames A'" == "eq1:x eq1:1.g#c.z eq2:_cons"
assert "`: rownames A'" == "r1 r2"
vima: qv_matrixrowstripe("A", ("", "L.x" \ "e2", "first"))
assert "`: rowfullnames A'" == "L.x e2:first"

* An element that does not parse, a wrong row count, an empty name: the old
* names stay.
capture vima: qv_matrixcolstripe("A", ("eq1", "x" \ "eq1", "1.g#c.z" \ "eq2", "Q.x"))
assert _rc == 3300
capture vima: qv_matrixcolstripe("A", ("", "x" \ "", "y"))
assert _rc == 3200
capture vima: qv_matrixcolstripe("A", ("", "x" \ "", "" \ "", "z"))
assert _rc == 3300
capture vima: qv_matrixcolstripe("A", ("a", "b", "c"))
assert _rc == 3200
assert "`: colfullnames A'" == "eq1:x eq1:1.g#c.z eq2:_cons"
capture vima: qv_matrixcolstripe("nosuch", ("", "x"))
assert _rc == 3300
capture vima: qv_matrixcolstripe("e(b)", ("", "x"))
assert _rc == 3300

* A 0 x 2 stripe restores the default names.
vima: qv_matrixcolstripe("A", J(0, 2, ""))
assert "`: colnames A'" == "c1 c2 c3"
vima: if (rows(qv_matrixcolstripe("nosuch")) != 0 | cols(qv_matrixcolstripe("nosuch")) != 2) exit(9)

* Display pieces: a width below 5 counts as 12; pieces are right-aligned.
vima: qv_matrixcolstripe("A", S)
vima: P = qv_matrixcolstripe_split("A", 3)
vima: if (P != qv_matrixcolstripe_split("A", 12)) exit(9)
vima: if (P[1, 1] != "eq1:" | P[1, cols(P)] != "x" | P[3, cols(P)] != "_cons") exit(9)
vima: if (rows(qv_matrixcolstripe_abbrev("A", 8)) != 3) exit(9)
vima: if (rows(qv_matrixcolstripe_split("nosuch", 12)) != 0) exit(9)

* The estimates: e(b) rows are y1, its columns the coefficient names.
regress y x i.d
vima: if (qv_matrixrowstripe("e(b)") != ("", "y1")) exit(9)
vima: C = qv_matrixcolstripe("e(b)")
vima: if (C[., 2] != ("x" \ "1b.d" \ "2.d" \ "3.d" \ "_cons")) exit(9)
vima: if (qv_matrixrowstripe("e(V)") != C) exit(9)
vima: if (qv_matrixrowstripe_split("e(b)", 12)[1, 2] != "y1") exit(9)

* Term structure of the coefficient names x, i.d (3 levels), _cons.
vima: if (qv_matrixcolstripe_term_size("e(b)") != (1 \ 3 \ 1)) exit(9)
vima: if (qv_matrixcolstripe_term_levels("e(b)") != (1 \ 3 \ 1)) exit(9)
vima: if (qv_matrixcolstripe_term_omit("e(b)") != (0 \ 1 \ 0)) exit(9)
vima: if (qv_matrixcolstripe_term_index("e(b)") != (1, 1 \ 1, 2 \ 1, 2 \ 1, 2 \ 1, 3)) exit(9)
vima: if (rows(qv_matrixrowstripe_term_size("e(b)")) != 0) exit(9)
vima: if (cols(qv_matrixrowstripe_term_index("e(b)")) != 2) exit(9)
vima: if (qv_matrixcolstripe_term_index("A") != (1, 1 \ 1, 2 \ 2, 1)) exit(9)

* Sample information: the mean of x and the level shares of d.
vima: F = qv_matrixcolstripe_fvinfo("e(b)")
vima: if (rows(F) != 6 | F[1, 1] != 30 | F[2, 1] != 15.5) exit(9)
vima: if (reldif(F[3, 1], 1/3) > 1e-12 | F[3, 2] != 10) exit(9)
vima: qv_matrixcolstripe_fvinfo("e(b)", (., 0 \ 2, . \ ., . \ ., . \ ., . \ ., .))
vima: G = qv_matrixcolstripe_fvinfo("e(b)")
vima: if (G[2, 1] != 2 | G[1, 1] != 30 | G[3, 2] != 10) exit(9)
capture vima: qv_matrixcolstripe_fvinfo("e(b)", J(2, 2, 0))
assert _rc == 3200
vima: if (qv_matrixrowstripe_fvinfo("e(b)") != (0, 0)) exit(9)

* The constraint matrix: its rows carry r1.., its columns the constraint
* names; the names built for the call leave nothing behind.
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
vima: if (qv_matrixcolstripe("e(Cns)")[., 2] != ("x" \ "z" \ "_r")) exit(9)
vima: if (qv_matrixrowstripe("e(Cns)") != ("", "r1")) exit(9)
vima: P = qv_matrixcolstripe_split("e(Cns)", 12)
vima: if (P[., cols(P)] != ("x" \ "z" \ "_r")) exit(9)
vima: if (qv_matrixrowstripe_split("e(Cns)", 12)[1, 2] != "r1") exit(9)
vima: if (rows(qv_matrixcolstripe_term_size("e(Cns)")) != 0) exit(9)
vima: if (rows(qv_dir("global", "matrix", "<*")) != 0) exit(9)

* _contrast_parse() and _margins_parse() against the coefficient stripe of a
* regression with i.a##i.b i.d (cell frequencies absent, then present after
* _ms_build_info) and of posted two-equation results: design rows, contrast
* and effect-grouping matrices, '/' group codes, row stripes, pairwise
* comparisons and the return codes of the list errors. Expected
* matrices are built by hand: level i of a is e_i over a's columns, the
* factors outside the term are averaged (1/levels, or observed shares), the
* interaction columns take the products, _cons and other columns 1.
clear
set obs 24
* a: 6, 8 and 10 observations; b: 15 and 9; d: five levels.
gen a = cond(_n <= 6, 1, cond(_n <= 14, 2, 3))
gen b = cond(mod(_n, 8) < 5, 1, 2)
gen d = mod(_n, 5) + 1
gen y = a + 2 * b + d / 3 + mod(_n * 7, 5) / 4
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
real scalar near(real matrix a, real matrix b)
{
    return (rows(a) == rows(b) & cols(a) == cols(b) ? mreldif(a, b) < 1e-13 : 0)
}
P = C = g = X = S = h = .
// No estimates: no stripe.
ok(_contrast_parse("r.a", 0, 0, 0, P, C, g, X, S, h) == 301)
ok(_margins_parse("a", 0, 0, P, X, S, C, h) == 301)
end
_regress y i.a##i.b i.d
count if b == 1
assert r(N) == 15
vima:
// Columns: 1b.a 2.a 3.a 1b.b 2.b, the six cells of a#b, five levels of d, _cons.
D = J(1, 5, 1/5)
ok(_contrast_parse("r.a", 0, 0, 0, P, C, g, X, S, h) == 0)
Xa = (1, 0, 0, .5, .5, .5, .5, 0, 0, 0, 0, D, 1 \
      0, 1, 0, .5, .5, 0, 0, .5, .5, 0, 0, D, 1 \
      0, 0, 1, .5, .5, 0, 0, 0, 0, .5, .5, D, 1)
ok(near(X, Xa))
ok(rows(P) == 1 & rows(C) == 1 & g == 0 & h == 1)
ok(*P[1] == (-1, 1, 0 \ -1, 0, 1))
ok(*C[1] == I(2))
ok(S == ("", "r2vs1.a" \ "", "r3vs1.a"))
// A term without operator: reference contrasts, all rows one effect.
ok(_contrast_parse("a", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(h == 0 & *P[1] == (-1, 1, 0 \ -1, 0, 1) & *C[1] == (1 \ 1))
// The Kronecker product of the factors' contrasts, a outermost.
ok(_contrast_parse("r.a#r.b", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(*P[1] == (1, -1, -1, 1, 0, 0 \ 1, -1, 0, 0, -1, 1))
ok(*C[1] == I(2))
ok(S[., 2] == ("r2vs1.a#r2vs1.b" \ "r3vs1.a#r2vs1.b"))
// Cell rows of a#b: a and b fixed, d averaged.
Xab = J(6, 17, 0)
for (i = 1; i <= 3; i++) {
    for (j = 1; j <= 2; j++) {
        r = 2 * (i - 1) + j
        Xab[r, i] = 1
        Xab[r, 3 + j] = 1
        Xab[r, 5 + r] = 1
        Xab[r, (12..17)] = (D, 1)
    }
}
ok(near(X, Xab))
// Simple effects: b in level mode, r.a's rows repeated for each level of b;
// an operator right of '@' is refused.
ok(_contrast_parse("r.a@b", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(*P[1] == (-1, 0, 1, 0, 0, 0 \ 0, -1, 0, 1, 0, 0 \ -1, 0, 0, 0, 1, 0 \ 0, -1, 0, 0, 0, 1))
ok(S[., 2] == ("r2vs1.a@1.b" \ "r2vs1.a@2.b" \ "r3vs1.a@1.b" \ "r3vs1.a@2.b"))
ok(_contrast_parse("a@r.b", 0, 0, 0, P, C, g, X, S, h) == 198)
// Effect grouping of r.a#b: each row marks the a-contrast it belongs to.
ok(_contrast_parse("r.a#b", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(*C[1] == I(2))
// '/' group codes; '/' is an error where the caller does not allow it.
ok(_contrast_parse("a / b a#b", 0, 1, 0, P, C, g, X, S, h) == 0)
ok(g == (2 \ -1 \ 0))
ok(_contrast_parse("a b / a#b", 0, 1, 0, P, C, g, X, S, h) == 0)
ok(g == (3 \ 3 \ -1))
ok(_contrast_parse("a / b", 0, 0, 0, P, C, g, X, S, h) == 198)
// Level restrictions and user contrasts may not follow '/' directly.
ok(_contrast_parse("a / 2.b", 0, 1, 0, P, C, g, X, S, h) == 198)
ok(_contrast_parse("2.a / b", 0, 1, 0, P, C, g, X, S, h) == 0)
ok(_contrast_parse("a / {b 1 -1}", 0, 1, 0, P, C, g, X, S, h) == 198)
// User-defined contrasts.
ok(_contrast_parse("{a -1 1 0} {a 0 -1 1}", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(*P[1] == (-1, 1, 0 \ 0, -1, 1) & h == 1)
ok(S[., 2] == ("u1.a" \ "u2.a"))
ok(_contrast_parse("{a 1 -1} {a 1 0 -1} {a 0 1 -1} {a 1 1 -2}", 0, 0, 0, P, C, g, X, S, h) == 503)
ok(_contrast_parse("{a 1 1 0}", 0, 0, 0, P, C, g, X, S, h) == 198)
ok(_contrast_parse("{a 1 1 0}, lincom", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(*P[1] == (1, 1, 0))
// List errors come back as the result.
ok(_contrast_parse("", 0, 0, 0, P, C, g, X, S, h) == 100)
ok(_contrast_parse(", atequations", 0, 0, 0, P, C, g, X, S, h) == 100)
ok(_contrast_parse("r.a, nosuch", 0, 0, 0, P, C, g, X, S, h) == 198)
ok(_contrast_parse("r.a, eq(#2)", 0, 0, 0, P, C, g, X, S, h) == 303)
ok(_contrast_parse("r.a, equation(a b)", 0, 0, 0, P, C, g, X, S, h) == 198)
ok(_contrast_parse("r.zz", 0, 0, 0, P, C, g, X, S, h) == 111)
ok(_contrast_parse("r.a if a", 0, 0, 0, P, C, g, X, S, h) != 0)
// Flags holding missing values count as on.
ok(_contrast_parse("a / b", 0, ., 0, P, C, g, X, S, h) == 0)
// Weighted contrasts without cell frequencies: the unweighted ones.
ok(_contrast_parse("gw.a", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(near(*P[1], (2, -1, -1 \ -1, 2, -1 \ -1, -1, 2) / 3))
ok(_contrast_parse("r.a, asobserved", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(near(X, Xa))
end
assert "`s(margins)'" == "asbalanced"

* Margins of the same results.
vima:
Q = M = R = F = .
ok(_margins_parse("a", 0, 0, Q, M, R, F, h) == 0)
// a's levels differ in their frequencies: not balanced.
ok(near(M, Xa) & h == 0)
ok(R == ("", "1.a" \ "", "2.a" \ "", "3.a"))
ok(rows(Q) == 1 & *Q[1] == (-1, 1, 0 \ -1, 0, 1 \ 0, -1, 1))
ok(F[., 2] == ("2vs1.a" \ "3vs1.a" \ "3vs2.a"))
ok(_margins_parse("a, dunnett", 0, 0, Q, M, R, F, h) == 0)
ok(*Q[1] == (-1, 1, 0 \ -1, 0, 1) & F[., 2] == ("2vs1.a" \ "3vs1.a"))
// a#b with the third level of a excluded: 2 x 2 rows.
ok(_margins_parse("i(1 2).a#b, ateq", 0, 0, Q, M, R, F, h) == 0)
ok(near(M, Xab[(1..4), .]))
ok(R[., 2] == ("1.a#1.b" \ "1.a#2.b" \ "2.a#1.b" \ "2.a#2.b"))
ok(rows(*Q[1]) == 6 & cols(*Q[1]) == 4)
ok(_margins_parse("", 0, 0, Q, M, R, F, h) == 100)
ok(_margins_parse("a, eq(#2)", 0, 0, Q, M, R, F, h) == 303)
ok(_margins_parse("a, bogus", 0, 0, Q, M, R, F, h) == 198)
ok(_margins_parse("_eqns, atequations", 1, 0, Q, M, R, F, h) == 198)
ok(_margins_parse("_eqns", 0, 0, Q, M, R, F, h) == 111)
// A factor with one level taking part cannot be compared.
ok(_margins_parse("i(2).a", 0, 0, Q, M, R, F, h) == 322)
ok(_margins_parse("d", 0, 0, Q, M, R, F, h) == 0 & rows(*Q[1]) == 10)
end
* Six cells give 15 pairs, beyond matsize 10; so do 10 + 3 rows.
set matsize 10
vima:
ok(_margins_parse("a#b", 0, 0, Q, M, R, F, h) == 908)
ok(_margins_parse("d a", 0, 0, Q, M, R, F, h) == 908)
ok(_margins_parse("d", 0, 0, Q, M, R, F, h) == 0)
end
set matsize 400

* With cell frequencies: observed shares and weighted contrasts.
_ms_build_info e(b) if e(sample)
vima:
// gw over the level frequencies 6, 8, 10.
ok(_contrast_parse("gw.a", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(near(*P[1], (18, -8, -10 \ -6, 16, -10 \ -6, -8, 14) / 24))
ok(_contrast_parse("r.a, asobserved", 0, 0, 0, P, C, g, X, S, h) == 0)
pb = (15, 9) / 24
pd = J(1, 5, 0)
for (k = 1; k <= 24; k++) pd[mod(k, 5) + 1] = pd[mod(k, 5) + 1] + 1/24
Xo = (1, 0, 0, pb, pb, 0, 0, 0, 0, pd, 1 \
      0, 1, 0, pb, 0, 0, pb, 0, 0, pd, 1 \
      0, 0, 1, pb, 0, 0, 0, 0, pb, pd, 1)
ok(near(X, Xo))
end
assert "`s(margins)'" == "asobserved"

* Two equations: the columns of the chosen equation only, or every equation.
matrix b = (1, 2, 3, 4, 5, 6, 7, 8)
local n eq1:1b.a eq1:2.a eq1:3.a eq1:_cons eq2:1b.a eq2:2.a eq2:3.a eq2:_cons
matrix colnames b = `n'
matrix V = I(8)
matrix rownames V = `n'
matrix colnames V = `n'
ereturn post b V
vima:
ok(_contrast_parse("r.a, equation(#2)", 0, 0, 0, P, C, g, X, S, h) == 0)
E2 = (0, 0, 0, 0, 1, 0, 0, 1 \ 0, 0, 0, 0, 0, 1, 0, 1 \ 0, 0, 0, 0, 0, 0, 1, 1)
ok(X == E2)
ok(S == ("eq2", "r2vs1.a" \ "eq2", "r3vs1.a"))
ok(_contrast_parse("r.a, equation(eq1)", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(X == (E2[., (5..8)], J(3, 4, 0)))
ok(_contrast_parse("r.a, atequations", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(X == (E2[., (5..8)], J(3, 4, 0) \ E2))
ok(rows(P) == 2 & P[1] == P[2] & rows(g) == 2)
ok(S[., 1] == ("eq1" \ "eq1" \ "eq2" \ "eq2"))
ok(_contrast_parse("r.a, asobserved", 0, 0, 0, P, C, g, X, S, h) == 0)
// _eqns: one row per equation over that equation's columns.
ok(_contrast_parse("_eqns", 1, 0, 0, P, C, g, X, S, h) == 0)
ok(near(X, (1/3, 1/3, 1/3, 1, 0, 0, 0, 0 \ 0, 0, 0, 0, 1/3, 1/3, 1/3, 1)))
ok(_contrast_parse("_eqns", 0, 0, 0, P, C, g, X, S, h) == 111)
ok(_contrast_parse("_eqns, atequations", 1, 0, 0, P, C, g, X, S, h) == 198)
ok(_contrast_parse("_eqns / a", 1, 1, 0, P, C, g, X, S, h) == 198)
ok(_margins_parse("i(1 2).a, atequations", 0, 0, Q, M, R, F, h) == 0)
ok(rows(M) == 4 & M == (E2[(1..2), (5..8)], J(2, 4, 0) \ E2[(1..2), .]))
ok(R == ("eq1", "1.a" \ "eq1", "2.a" \ "eq2", "1.a" \ "eq2", "2.a"))
ok(F == ("eq1", "2vs1.a" \ "eq2", "2vs1.a"))
ok(_margins_parse("a, eq(#3)", 0, 0, Q, M, R, F, h) == 303)
end
* Argument errors are VM errors.
capture vima: _contrast_parse(1, 0, 0, 0, P, C, g, X, S, h)
assert _rc == 3254
capture vima: _contrast_parse("a", "0", 0, 0, P, C, g, X, S, h)
assert _rc == 3253
capture vima: _contrast_parse("a", 0, (0, 0), 0, P, C, g, X, S, h)
assert _rc == 3204
capture vima: _margins_parse(("a", "b"), 0, 0, Q, M, R, F, h)
assert _rc == 3204
capture vima: _margins_parse("a", 0, "x", Q, M, R, F, h)
assert _rc == 3253

* Nested contrasts: with the cell a = 3, b = 2 empty, r.a|b contrasts a
* within each level of b over the levels present there, so the row of a = 3
* within b = 2 is zero; r.a@b repeats the full contrasts.
clear
set obs 20
gen a = cond(_n <= 6, 1, cond(_n <= 13, 2, 3))
gen b = cond(mod(_n, 2) == 0 & a < 3, 2, 1)
gen y = a + 2 * b + mod(_n * 7, 5) / 4
count if a == 3 & b == 2
assert r(N) == 0
quietly _regress y i.a##i.b
_ms_build_info e(b) if e(sample)
vima:
ok(_contrast_parse("r.a|b", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(*P[1] == (-1, 0, 1, 0, 0, 0 \ 0, -1, 0, 1, 0, 0 \ -1, 0, 0, 0, 1, 0 \ 0, 0, 0, 0, 0, 0))
ok(S[., 2] == ("r2vs1.a|1.b" \ "r2vs1.a|2.b" \ "r3vs1.a|1.b" \ "r3vs1.a|2.b"))
ok(_contrast_parse("r.a@b", 0, 0, 0, P, C, g, X, S, h) == 0)
ok(*P[1] == (-1, 0, 1, 0, 0, 0 \ 0, -1, 0, 1, 0, 0 \ -1, 0, 0, 0, 1, 0 \ 0, -1, 0, 0, 0, 1))
end

* A term with an at-variable keeps the column of x and the interaction
* columns of exactly x; a factor term zeroes both.
clear
set obs 24
gen a = mod(_n, 3) + 1
gen x = _n / 4
gen y = a + x + mod(_n * 7, 5) / 4
quietly _regress y i.a##c.x
vima:
// Columns: 1b.a 2.a 3.a x 1b.a#c.x 2.a#c.x 3.a#c.x _cons.
ok(_margins_parse("a#c.x", 0, 0, Q, M, R, F, h) == 0)
ok(M == (J(3, 3, 0), J(3, 1, 1), I(3), J(3, 1, 0)))
ok(R[., 2] == ("1.a#c.x" \ "2.a#c.x" \ "3.a#c.x"))
ok(_margins_parse("a", 0, 0, Q, M, R, F, h) == 0)
ok(M == (I(3), J(3, 4, 0), J(3, 1, 1)))
end

* The element built-ins on arrays large enough to run in parts on several
* threads give what they give over a view of the same cells (one element at
* a time) and over each element alone: edge values (missing codes, zeros,
* huge, tiny and subnormal numbers) lie at both ends and in the middle, the
* sizes are no multiple of the vector width or the part size, and the
* arrays are columns, matrices and their transposes.
clear
set obs 140011
gen double x = (mod(_n * 7919, 20011) - 6000) / 997
gen double y = x * 1e-3
gen double w = abs(x) * 3
local i 0
foreach v in . .a .z 0 1 -1 0.5 2 3 1e-300 -1e-300 5e-324 1e300 -1e300 709 -709 709.5 ///
    -745 8.572 -37.6 0.674 5.7 171.5 1e17 34.5 -34.5 -2.5 0.9999999 8.9e307 {
    local ++i
    foreach at in `i' `=70000 + `i'' `=_N + 1 - `i'' {
        replace x = `v' in `at'
        replace y = `v' in `at'
        replace w = `v' in `at'
    }
}
vima: qv_view(V, ., ("x", "y", "w")); X = V
vima: if (rows(X) != 140011 | cols(X) != 3) exit(9)
* Each function on the array, on the view and element by element at the edges.
foreach f in exp ln sqrt abs floor ceil trunc normal invnormal lnnormal lngamma ///
    lnfactorial sin cos tan sinh cosh atanr asinr acosr asinhr acoshr {
    vima: Y = `f'(X)
    vima: if (Y != `f'(V)) exit(9)
    vima: for (i = 1; i <= 30; i++) for (j = 1; j <= 3; j++) if (Y[i, j] != `f'(X[i, j]) | Y[70000 + i, j] != `f'(X[70000 + i, j])) exit(9)
    * A matrix of another shape and its transpose.
    vima: Z = colshape(X[|1, 1 \ 140000, 3|], 700); if (`f'(Z) != colshape(Y[|1, 1 \ 140000, 3|], 700)) exit(9)
    vima: if (`f'(Z') != colshape(Y[|1, 1 \ 140000, 3|], 700)') exit(9)
}
* The two-argument distributions with a scalar, a row and a full first argument.
foreach f in chi2tail chi2 gammap gammaptail ttail {
    vima: Y = `f'(3, X)
    vima: if (Y != `f'(3, V)) exit(9)
    vima: for (i = 1; i <= 30; i++) if (Y[i, 1] != `f'(3, X[i, 1]) | Y[70000 + i, 3] != `f'(3, X[70000 + i, 3])) exit(9)
    vima: if (`f'((0.5, 2, 7), X) != `f'((0.5, 2, 7), V)) exit(9)
    vima: S = abs(X) :+ 0.25; if (`f'(S, X) != `f'(S, V)) exit(9)
}
* The three-argument ones, the last argument the data.
vima: S = abs(X) :+ 0.25; P = abs(X) :/ (1 :+ abs(X)); N = round(S :* 10)
foreach f in ibeta ibetatail F Ftail {
    vima: if (`f'(S, S :+ 1, X) != `f'(S, S :+ 1, V)) exit(9)
    vima: Y = `f'(2, S, P); for (i = 1; i <= 30; i++) if (Y[i, 1] != `f'(2, S[i, 1], P[i, 1]) | Y[70000 + i, 2] != `f'(2, S[70000 + i, 2], P[70000 + i, 2])) exit(9)
}
foreach f in binomial binomialtail {
    vima: if (`f'(N, round(X), P) != `f'(N, round(V), P) | `f'(N, X, 0.3) != `f'(N, V, 0.3)) exit(9)
}
* The colon operators over whole arrays, with a scalar on either side.
vima: A = X :* X[rows(X)::1, .]; B = X :+ 1; C = 2 :- X
vima: for (i = 1; i <= 30; i++) if (A[i, 2] != X[i, 2] * X[rows(X) + 1 - i, 2] | B[i, 1] != X[i, 1] + 1 | C[70000 + i, 3] != 2 - X[70000 + i, 3]) exit(9)
vima: if (A != V :* V[rows(V)::1, .] | B != V :+ 1 | C != 2 :- V) exit(9)

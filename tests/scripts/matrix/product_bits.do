* The matrix command's product and Vima's give the same bits: every element
* is the sum over k in ascending order, as a plain loop adds it, whatever the
* shapes (blocks of the kernel and their remainders), zeros, signs and
* magnitudes; a missing factor makes its row or column ".".
set seed 20261229
set obs 1
vima:
function plain(A, B) {
    C = J(rows(A), cols(B), 0)
    for (i = 1; i <= rows(A); i++) {
        for (j = 1; j <= cols(B); j++) {
            s = 0
            miss = 0
            for (k = 1; k <= cols(A); k++) {
                if (A[i,k] == . | B[k,j] == .) miss = 1
                s = s + A[i,k] * B[k,j]
            }
            C[i,j] = miss ? . : s
        }
    }
    return(C)
}
function mixed(r, c) {
    // Zeros, both signs and a spread of magnitudes.
    return((uniform(r, c) :> .3) :* (uniform(r, c) :- .5) :* 10 :^ (6 * uniform(r, c) :- 3))
}
function same(X, Y) {
    if (rows(X) != rows(Y) | cols(X) != cols(Y)) exit(9)
    for (i = 1; i <= rows(X); i++) for (j = 1; j <= cols(X); j++) if (X[i,j] != Y[i,j]) exit(9)
}
end
foreach shape in "1 1 1" "3 7 5" "13 130 9" "37 300 263" "5 1 4" "64 129 257" {
    tokenize `shape'
    vima: A = mixed(`1', `2'); B = mixed(`2', `3'); qv_matrix("A", A); qv_matrix("B", B)
    matrix P = A * B
    vima: V = A * B; same(V, plain(A, B)); same(qv_matrix("P"), V)
}
* Missing factors: a row of A and a column of B.
vima: A = mixed(6, 40); B = mixed(40, 7); A[2,17] = .; B[33,5] = .a; qv_matrix("A", A); qv_matrix("B", B)
matrix P = A * B
vima: same(qv_matrix("P"), A * B); same(qv_matrix("P"), plain(A, B))
assert P[2,1] == . & P[1,5] == . & P[1,1] < .
* A stored symmetric operand (its lower triangle only) multiplies as its full form.
vima: A = mixed(30, 12); qv_matrix("A", A); qv_matrix("B", mixed(12, 8))
matrix S = invsym(A' * A)
matrix P = S * B
vima: same(qv_matrix("P"), qv_matrix("S") * qv_matrix("B"))

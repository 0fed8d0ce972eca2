* A result past the largest number is "." and never a double above ".z",
* whichever path computes it; every line checks itself.

* assert checks each observation: one observation for the scalar lines.
set obs 1

* Scalar arithmetic, both directions of overflow, and what reads the result.
assert maxdouble()*2 == . & 8.9e307 + 8.9e307 == . & 2*8.9e307 == .
assert -maxdouble()*3 == . & exp(-maxdouble()*3) == . & 1/0 == .
assert -8.9e307 - 8.9e307 < 0
assert !(maxdouble()*2 > .z) & !(8.9e307 + 8.9e307 > .z)
assert 1e308 == . & round(1e308, 1e-308) == . & 1e308*10 == .
assert real("1e308") == . & real("1e999") == . & real("-1e999") == .
* An overflow that lands exactly on the double of ".a" is still ".".
scalar a_half = (1 + 1/4096) * 2^1022
assert a_half < . & a_half*2 == . & a_half + a_half == .
assert strofreal(maxdouble()*2, "%21x") == strofreal(., "%21x")

* generate and replace over more than one block of observations, then the
* dataset file.
set obs 3000
generate double x = cond(mod(_n, 700) == 0, maxdouble(), _n)
generate double y = 2*x
generate float f = x*x
assert y == . if mod(_n, 700) == 0
assert f == . if mod(_n, 700) == 0
count if y > .z | f > .z
assert r(N) == 0
replace y = x * 8.9e307 in 2/1500
count if y == .
assert r(N) == 1499 + 2
replace y = round(1e308, 1e-308) in 2000
assert y[2000] == .
tempfile t
save `t'
use `t', clear
count if y == .
assert r(N) == 1499 + 3
count if y > .z
assert r(N) == 0

* Matrices: element-wise sums, scaling, products and Kronecker products.
matrix A = (maxdouble(), 1 \ 2, 3)
matrix B = A*2
matrix C = A + A
matrix D = A # A
matrix E = A * A
assert B[1,1] == . & B[2,2] == 6 & C[1,1] == . & C[1,2] == 2
assert D[1,1] == . & D[4,4] == 9 & E[1,1] == . & E[2,2] == 11

* The matrix language reads a literal past the largest number as ".".
vima: if (1e308 != . | round(1e308, 1e-308) != .) exit(9)
vima: if (((maxdouble(), 1) :* 2)[1] != . | 8.9e307 + 8.9e307 != .) exit(9)

* Every interaction column is named after its own parts, whatever came before it.
clear
set obs 6
generate x = _n
generate y = mod(_n, 4)
generate z = x * y + mod(_n, 2) + 0.5 * x * x

matrix accum A = c.x#c.y c.x#c.x, noconstant
local names : colfullnames A
assert "`names'" == "c.x#c.y c.x#c.x"
assert A[2,2] == 2275

* a repeated part counts: x*x*y and x*y*y are two terms
matrix accum A = c.x#c.x#c.y c.x#c.y#c.y, noconstant
local names : colfullnames A
assert "`names'" == "c.x#c.x#c.y c.x#c.y#c.y"

quietly _regress z c.x#c.y c.x#c.x
local names : colfullnames e(b)
assert "`names'" == "c.x#c.y c.x#c.x _cons"
* both terms are reachable by name, in expressions and in tests
matrix b = e(b)
assert _b[c.x#c.x] == b[1,2]
assert _b[c.x#c.y] == b[1,1]
_test c.x#c.x
assert r(df) == 1
scalar f2 = r(F)
assert abs(f2 - (_b[c.x#c.x] / _se[c.x#c.x])^2) < 1e-8 * f2
_test c.x#c.y = c.x#c.x
assert r(df) == 1

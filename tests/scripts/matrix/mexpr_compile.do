* Matrix pieces of expressions: joins inside a function's brackets, matrix
* expressions as arguments of functions that return numbers, names as
* subscripts, names by position of numbers, and coefficient references
* without estimation results.
matrix W = (1,2\3,4)
matrix V = vec(W \ W)
if !(rowsof(V) == 8 & colsof(V) == 1 & el(V,3,1) == 1 & el(V,8,1) == 4) error 9
matrix V2 = vec((W \ W))
if !(mreldif(V, V2) == 0) error 9
capture matrix V = vec(W, W)
if !(_rc == 198) error 9
matrix H = hadamard(W \ W, W \ (1, 1) \ (2, 2))
if !(rowsof(H) == 4 & el(H,3,1) == 1 & el(H,4,2) == 8) error 9
matrix T = diag((1, 2))
if !(el(T,2,2) == 2 & el(T,1,2) == 0) error 9

* trace(), det() and the others take matrix expressions in any expression.
matrix B = (5,6\7,8)
if !(trace(W+B) == 18 & trace(W-B) == -8 & rowsof(W\B) == 4) error 9
if !(colsof((W, B, W)) == 6 & issymmetric(W*W') == 1) error 9
if !(mreldif(W+B, B+W) == 0 & trace(W') == 5) error 9
display trace(W + B)
local t = trace(W * 2)
if !(`t' == 10) error 9
capture display trace(W, B)
if !(_rc == 198) error 9
capture display W + B
if !(_rc == 509) error 9
set obs 3
generate double s = trace(W + B) + _n
assert s == 18 + _n
matrix dir

* Names as subscripts give a submatrix, so they need a matrix expression.
matrix rownames W = y z
matrix colnames W = u v
capture display W["y","u"]
if !(_rc == 509) error 9
matrix C = W["z","v"]
if !(rowsof(C) == 1 & el(C,1,1) == 4) error 9
if !(el(W, rownumb(W,"z"), colnumb(W,"u")) == 3) error 9

* Numbers turned into matrices are named by position after the run.
matrix D = (W , (9 \ 9)) \ (7, 7, 7)
local cn : colnames D
local rn : rownames D
if !("`cn'" == "u v c3" & "`rn'" == "y z r3") error 9

* Coefficient references without estimation results.
capture display _b[x]
if !(_rc == 111) error 9
capture display _se[x]
if !(_rc == 111) error 9
capture display [eq1]_b[x]
if !(_rc == 303) error 9

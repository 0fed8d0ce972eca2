* Elementwise scalar functions, arg() and _negate(): domain edges give ".",
* temporaries change in place while named matrices stay, and the argument
* checks with their return codes.
vima: if (sqrt(-4) != .) exit(9)
vima: if (Re(sqrt(-4 + 0i)) != 0 | Im(sqrt(-4 + 0i)) != 2) exit(9)
vima: if (!iscomplex(sqrt(4 + 0i))) exit(9)
vima: if (log(0) != . | ln(-1) != . | log(.a) != .) exit(9)
vima: if (log((2, 3)) != ln((2, 3))) exit(9)
vima: if (factorial(5) != 120 | factorial(0) != 1) exit(9)
vima: if (factorial(3.5) != . | factorial(-1) != . | factorial(168) != .) exit(9)
vima: if (exp(710) != . | exp(-710) != 0 | exp(.b) != .) exit(9)
vima: if (sin(1e19) != . | cos(-1e19) != .) exit(9)
vima: if (acosr(-1) != 3.141592653589793 | acosr(1) != 0) exit(9)
vima: if (asinr(1) != 1.5707963267948966 | asinr(1.5) != .) exit(9)
vima: if (lngamma(1) != 0 | lngamma(2) != 0 | lngamma(.) != .) exit(9)
vima: if (acoshr(0.5) != . | lnfactorial(2.5) != . | lnfactorial(0) != 0) exit(9)
vima: if (sinh(-710) != . | cosh(1000) != .) exit(9)
vima: x = sqrt(J(0, 5, 0)); if (rows(x) != 0 | cols(x) != 5) exit(9)
vima: x = exp(J(0, 0, 0i)); if (!iscomplex(x)) exit(9)
* a named matrix is left alone; a temporary is the result itself
vima: A = (4, 9); B = sqrt(A); if (A != (4, 9) | B != (2, 3)) exit(9)
vima: if (sqrt((4, 9) :* 1) != (2, 3)) exit(9)
capture vima: factorial(1 + 1i)
if !(_rc == 3253) error 9
capture vima: acosr(1i)
if !(_rc == 3253) error 9
capture vima: sqrt("a")
if !(_rc == 3251) error 9
capture vima: arg(1)
if !(_rc == 3252) error 9
capture vima: arg(&1)
if !(_rc == 3252) error 9
vima: if (arg(1i) != 1.5707963267948966 | arg(-1 + 0i) != 3.141592653589793) exit(9)
vima: if (arg(C(.a, 1)) != .) exit(9)
vima: X = (1, ., -2); _negate(X); if (X[1] != -1 | X[2] != . | X[3] != 2) exit(9)
capture vima: _negate(1i)
if !(_rc == 3253) error 9
* views: sqrt() of a view makes a new matrix, _negate() changes the data
clear
set obs 3
generate double x = _n
replace x = . in 2
vima: V = .; qv_view(V, ., "x"); W = sqrt(V); if (W[1] != 1 | W[2] != .) exit(9)
assert x[1] == 1 & x[3] == 3
vima: V = .; qv_view(V, ., "x"); _negate(V)
assert x[1] == -1 & missing(x[2]) & x[3] == -3
capture vima: V = .; qv_view(V, ., "x"); arg(V)
if !(_rc == 3103) error 9

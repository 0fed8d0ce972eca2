* _test: refusals, their return codes, and what a failing call leaves behind.
clear
set obs 14
generate x1 = mod(3 * _n, 7)
generate x2 = mod(5 * _n, 4) + _n
generate y = mod(_n * _n, 11) + 2 * x1 - x2
* no estimation results
capture _test x1
if !(_rc == 301) error 9
quietly _regress y x1 x2
* a fresh fit has no earlier rows to test again
capture _test
if !(_rc == 302) error 9
capture _test, accumulate
if !(_rc == 302) error 9
* hypotheses that are not linear in the coefficients
capture _test x1*x2 = 0
if !(_rc == 131) error 9
capture _test x1/x2 = 1
if !(_rc == 131) error 9
capture _test x1/0 = 1
if !(_rc == 131) error 9
capture _test ln(x1) = 0
if !(_rc == 131) error 9
capture _test x1 = (x2 > 1)
if !(_rc == 131) error 9
capture _test x1 + x2 >= 2
if !(_rc == 131) error 9
* unknown coefficients and malformed texts
capture _test zz
if !(_rc == 111) error 9
capture _test x1 = zz
if !(_rc == 111) error 9
capture _test [eq1 x1
if !(_rc == 198) error 9
capture _test x1 = (x2
if !(_rc == 198) error 9
capture _test x1 =
if !(_rc != 0) error 9
capture _test [foo]x1
if !(_rc == 303) error 9
* options
capture _test x1, bogus
if !(_rc == 198) error 9
capture _test x1, matvlc(1bad)
if !(_rc == 198) error 9
* notest lists the rows, replaces them, and leaves r() empty
quietly _test x2
quietly _test x1, notest
if !(r(F) == . & r(df) == .) error 9
quietly _test
scalar F1 = r(F)
if !(r(df) == 1) error 9
quietly _test x1
if !(abs(r(F) - F1) < 1e-12) error 9
* a failing test keeps the rows it had
capture _test zz, accumulate
if !(_rc == 111) error 9
capture _test x1*x2 = 0, accumulate
if !(_rc == 131) error 9
quietly _test
if !(r(df) == 1 & abs(r(F) - F1) < 1e-12) error 9
* a new fit forgets the rows
quietly _regress y x1
capture _test
if !(_rc == 302) error 9
capture _test x2
if !(_rc == 111) error 9

* matrix score through the interpreter: plain, factor-variable and
* time-series columns, missval(), if/in with and without replace, equations.
clear
set obs 4
generate x1 = _n
replace x1 = . in 3
generate x2 = 10*_n
generate byte g = _n
replace g = . in 4
generate byte foo = mod(_n, 2)
generate t = _n

matrix b = (1, 2, 3)
matrix colnames b = x1 x2 _cons
matrix score s = b
assert s == x1 + 2*x2 + 3 if x1 < .
assert s == . if x1 == .
matrix score double s0 = b, missval(0)
assert s0 == 2*x2 + 3 in 3
confirm double variable s0

* if: without replace the other observations are missing, with replace kept.
matrix score w = b if foo
assert w == . if !foo
generate z = -1
matrix score z = b if foo, replace
assert z == -1 if !foo
assert z == 24 in 1
matrix score z = b in 4, replace
assert z == 87 in 4
capture matrix score int z = b, replace
if _rc != 101 error 9

* A missing coefficient makes every score missing.
matrix m = (1, ., 3)
matrix colnames m = x1 x2 _cons
matrix score sm = m
assert sm == .

* Equations: the first by default, or by name or number.
matrix e = (1, 2, 3, 4)
matrix colnames e = x1 _cons x2 _cons
matrix coleq e = eq1 eq1 eq2 eq2
matrix score e1 = e
assert e1 == x1 + 2 if x1 < .
matrix score e2 = e, equation(#2)
assert e2 == 3*x2 + 4
matrix score e3 = e, equation(eq2)
assert e3 == e2

* Factor-variable columns: the base level contributes nothing.
matrix c = (5, 10, 20, 1)
matrix colnames c = 1b.g 2.g 3.g _cons
matrix score f = c
assert f == 1 + 10*(g == 2) + 20*(g == 3) if g < .
assert f == . if g == .
matrix i = (2, 1)
matrix colnames i = 2.g#c.x2 _cons
matrix score fi = i
assert fi == 41 in 2
assert fi == 1 in 1/1

* Columns naming no variable: an error, or left out with forcezero.
matrix n = (1, 100)
matrix colnames n = x2 nosuch
capture matrix score bad = n
if _rc != 111 error 9
capture confirm variable bad
if _rc == 0 error 9
matrix score nz = n, forcezero
assert nz == x2

* Time-series operators need the time settings.
matrix d = (1, 10)
matrix colnames d = L.x2 D.x2
capture matrix score ts = d
if _rc != 111 error 9
char _dta[_TStvar] t
sort t
matrix score ts = d
assert ts == . in 1
assert ts == x2[_n-1] + 10*(x2 - x2[_n-1]) in 2/4

* A base level interacted with a continuous variable (1b.a#c.x) is a real
* column: after regress y i.a c.x#i.a the score is the fitted value. Fitted
* values from R: lm(y ~ factor(a) + factor(a):x) on these data.
clear
set obs 30
generate byte a = mod(_n, 3) + 1
generate byte g = mod(_n, 2) + 1
generate double x = _n/7 + mod(_n*7, 5)
generate double y = 2 + a + 0.5*x + 0.3*a*x + sin(_n)
quietly regress y i.a c.x#i.a
matrix b = e(b)
matrix score double s = b
predict double p
assert reldif(s, p) < 1e-12
assert abs(s - 4.0566128516) < 1e-8 in 3
assert abs(s - 5.2189048805) < 1e-8 in 6
assert abs(s - 6.3623505707) < 1e-8 in 1
* Any coefficients, base and omitted cells included, score as predict fits.
foreach m in "i.a c.x#i.a" "i.a i.a#i.g c.x#i.a" "c.x i.a#c.x" "i.a#i.g" {
    quietly regress y `m'
    matrix b = e(b)
    forvalues j = 1/`=colsof(b)' {
        matrix b[1, `j'] = `j'
    }
    matrix c = b
    ereturn post b
    capture drop s2 p2
    matrix score double s2 = c
    predict double p2
    assert reldif(s2, p2) < 1e-12
}

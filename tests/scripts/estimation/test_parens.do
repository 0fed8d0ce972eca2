* test (exp=exp) (exp=exp) ...: the hypotheses in parentheses are one joint
* Wald test, with the figures and the rows of the same test written without
* parentheses.
clear
set obs 50
generate double x1 = mod(_n * 7, 13) / 3
generate double x2 = sin(_n)
generate double x3 = cos(_n * 0.3)
generate double y = x1 + 0.5 * x2 + mod(_n * _n, 5)
generate d = y > 3.5
generate o = 1 + (y > 2.5) + (y > 4.5)
tempname R R2

* after regress (F) and logit (chi2): parenthesized form | the same without
local rows `" "(x1=0) (x2=0)|x1 x2" "(x1=x2)|x1=x2" "( x1 = 0 )( x2 = 0 )|x1 x2" "'
local rows `"`rows' "(x1 x2) (x3)|x1 x2 x3" "(2*x1 - x3 = 1)|2*x1 - x3 = 1""'
local rows `"`rows' "(x3=0) (x1=0)|x3 x1""'
foreach fit in "regress y x1 x2 x3" "logit d x1 x2 x3" {
	quietly `fit'
	foreach row of local rows {
		local bar = strpos("`row'", "|")
		local paren = substr("`row'", 1, `bar' - 1)
		local plain = substr("`row'", `bar' + 1, .)
		quietly test `plain'
		local want "`r(F)'|`r(chi2)'|`r(df)'|`r(df_r)'|`r(p)'|`r(drop)'"
		quietly test `paren'
		assert "`r(F)'|`r(chi2)'|`r(df)'|`r(df_r)'|`r(p)'|`r(drop)'" == "`want'"
	}
	* the rows themselves: three equations against the list
	quietly test x1 x2 x3
	matrix `R' = get(Rr)
	quietly test (x1=0) (x2=0) (x3=0)
	matrix `R2' = get(Rr)
	assert mreldif(`R2', `R') == 0 & rowsof(`R2') == 3
}

quietly regress y x1 x2 x3
* one equation twice: the second row is dropped
quietly test (x1=0) (x1=0)
assert r(df) == 1 & r(drop) == 1 & r(dropped_1) == 2
* accumulate keeps the rows of the test before
quietly test x3 = 0
quietly test (x1=0) (x2=0), accumulate
scalar F_acc = r(F)
matrix `R2' = get(Rr)
assert rowsof(`R2') == 3
quietly test x3 x1 x2
assert r(F) == F_acc
* notest lists the rows; a later accumulate tests them
quietly test (x1=0) (x2=0), notest
matrix `R2' = get(Rr)
assert "`r(F)'" == "" & rowsof(`R2') == 2
quietly test, accumulate
scalar F_two = r(F)
quietly test x1 x2
assert r(F) == F_two
* the other options reach the test: matvlc() keeps R V R'
capture matrix drop M
quietly test (x1=0) (x2=0), matvlc(M)
assert rowsof(M) == 2 & colsof(M) == 2
capture noisily test (x1=0) (x2=0), matvlc(1bad)
assert _rc == 198

* a failing equation fails the test and leaves the rows of the last one
quietly test x3 = 1
matrix `R' = get(Rr)
capture test (x1=0) (nosuch=0)
assert _rc == 111
matrix `R2' = get(Rr)
assert mreldif(`R2', `R') == 0
capture test (x1=0) (x2=0), nosuch
assert _rc == 198
matrix `R2' = get(Rr)
assert mreldif(`R2', `R') == 0
foreach bad in "(x1=0) ()" "(x1=0) (x2=0" "(x1*x2=0)" {
	capture test `bad'
	assert inlist(_rc, 131, 198)
}
* a line beginning with a parenthesis that is more than groups is one equation
quietly test (x1 + x2) / 2 = 1
scalar F_one = r(F)
quietly test 0.5*x1 + 0.5*x2 = 1
assert reldif(r(F), F_one) < 1e-14 & r(df) == 1

* equations of a multinomial model in brackets
quietly mlogit o x1 x2
quietly test [1]x1 = [2]x1
local want "`r(chi2)'|`r(df)'"
quietly test ([1]x1 = [2]x1)
assert "`r(chi2)'|`r(df)'" == "`want'"
quietly test [1]x1 [2]x2
local want "`r(chi2)'|`r(df)'"
quietly test ([1]x1) ([2]x2)
assert "`r(chi2)'|`r(df)'" == "`want'"

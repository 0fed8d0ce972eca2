* test exp = exp = exp and test ..., mtest[(method)]: a chain of equations is
* the joint test of each expression equal to the next; mtest tests each row on
* its own after the joint test. Figures from R: lm() and glm() Wald tests,
* p.adjust() for Bonferroni and Holm, 1 - (1 - p)^m for Sidak.
clear
set obs 30
generate double x1 = mod(7 * _n, 11)
generate double x2 = mod(5 * _n, 9) + _n / 5
generate double x3 = mod(_n * _n, 7)
generate double y = 1 + x1 + 0.5 * x2 + mod(_n^3, 13)
generate d = y > 12
tempname R R2
quietly regress y x1 x2 x3

* the chain against the same equations in parentheses
quietly test x1 = x2 = 0
assert reldif(r(F), 17.28829047530774) < 1e-9 & r(df) == 2 & r(df_r) == 26
assert reldif(r(p), 1.6776125957125348e-05) < 1e-7
matrix `R' = get(Rr)
local want "`r(F)'|`r(df)'|`r(p)'"
quietly test (x1 = x2) (x2 = 0)
assert "`r(F)'|`r(df)'|`r(p)'" == "`want'"
matrix `R2' = get(Rr)
assert mreldif(`R', `R2') == 0 & rowsof(`R') == 2
quietly test x1 == x2 = 0
assert "`r(F)'|`r(df)'|`r(p)'" == "`want'"
* inside parentheses, beside another hypothesis
quietly test (x1 = x2 = 0) (x3 = 0)
matrix `R' = get(Rr)
quietly test x1 = x2 = x3 = 0
matrix `R2' = get(Rr)
assert rowsof(`R') == 3 & rowsof(`R2') == 3
quietly test x1 x2 x3
local F3 = r(F)
quietly test (x1 = x2 = 0) (x3 = 0)
assert reldif(r(F), `F3') < 1e-12
* comparisons are not equations of the chain
capture test x1 <= x2 = 0
assert _rc == 131

* mtest: the joint results stay; one row per hypothesis in r(mtest)
quietly test x1 x2 x3, mtest
assert reldif(r(F), `F3') < 1e-12 & "`r(mtmethod)'" == "noadjust"
matrix `R' = r(mtest)
assert rowsof(`R') == 3 & colsof(`R') == 3
local names : colnames `R'
assert "`names'" == "F df p"
local F 22.491140496891528 8.1410738613199349 2.4772353671559846
local p 6.6324746641102146e-05 0.0083784649565194266 0.12759639523337574
forvalues i = 1/3 {
	assert reldif(`R'[`i', 1], `: word `i' of `F'') < 1e-9 & `R'[`i', 2] == 1
	assert reldif(`R'[`i', 3], `: word `i' of `p'') < 1e-7
}
local adj_bonferroni 0.00019897423992330644 0.025135394869558278 0.38278918570012721
local adj_holm 0.00019897423992330644 0.016756929913038853 0.12759639523337574
local adj_sidak 0.00019896104329919506 0.024925387001614063 0.33602404197561075
foreach m in bonferroni holm sidak {
	quietly test x1 x2 x3, mtest(`m')
	assert "`r(mtmethod)'" == "`m'" & reldif(r(F), `F3') < 1e-12
	matrix `R' = r(mtest)
	forvalues i = 1/3 {
		assert reldif(`R'[`i', 3], `: word `i' of `adj_`m''') < 1e-7
	}
}
* abbreviations; the rows of the joint test stay in Rr
quietly test (x1 = x2) (x3 = 0), mt(s)
matrix `R' = r(mtest)
assert reldif(`R'[1, 1], 1.5194479969197645) < 1e-9
assert reldif(`R'[1, 3], 0.40514763806396226) < 1e-7 & reldif(`R'[2, 3], 0.23891195039019963) < 1e-7
matrix `R2' = get(Rr)
assert rowsof(`R2') == 2
quietly test (x1 = x2) (x3 = 0), mtest(h)
matrix `R' = r(mtest)
assert reldif(`R'[1, 3], 0.25519279046675147) < 1e-7 & reldif(`R'[2, 3], 0.25519279046675147) < 1e-7
quietly test x3 = 0, mtest(b)
matrix `R' = r(mtest)
assert rowsof(`R') == 1 & reldif(`R'[1, 3], 0.12759639523337574) < 1e-7
* accumulate: every row of the joint test
quietly test x1 x2, notest
quietly test x3, accumulate mtest(bonferroni)
matrix `R' = r(mtest)
assert rowsof(`R') == 3 & reldif(`R'[3, 3], 0.38278918570012721) < 1e-7
* notest builds the rows and tests nothing
quietly test x1 x2, notest mtest
assert "`r(mtest)'" == "" & "`r(F)'" == ""
capture test x1 x2, mtest(nosuch)
assert _rc == 198
capture test x1 x2, mtest(bonferroni) nosuch
assert _rc == 198

* without residual degrees of freedom the rows are chi2 tests, each the test
* of its row alone (R's figures agree to the fit's convergence)
quietly logit d x1 x2 x3
quietly test x1 x2 x3, mtest(holm)
matrix `R' = r(mtest)
local names : colnames `R'
assert "`names'" == "chi2 df p" & "`r(F)'" == "" & r(df) == 3
local chi2 3.8170539701777226 1.8507738592360488 0.16557388154979052
local adj 0.15220010010132035 0.3473868335419148 0.68407577566894817
forvalues i = 1/3 {
	quietly test x`i'
	assert `R'[`i', 1] == r(chi2)
	assert reldif(`R'[`i', 1], `: word `i' of `chi2'') < 1e-3
	assert reldif(`R'[`i', 3], `: word `i' of `adj'') < 1e-3
}

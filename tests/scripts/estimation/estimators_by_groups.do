* The user names of the built-in estimators (and qreg) run under by, each group as the
* same command restricted to that group would fit it; a group without
* observations continues the loop. The if-condition and the weights of the
* line hold for every group (the regression table that each group prints runs
* commands of its own in between).
clear
set obs 45
generate double x = mod(7 * _n, 11)
generate double y = 1 + x + mod(_n^3, 13)
generate g = 1 + (_n > 15) + (_n > 17)
generate h = g
generate s = char(96 + g)
generate w = 1 + mod(_n, 3)
generate d = mod(_n * _n, 5) > 1
replace y = . if g == 2
sort g
* each by-group against the fit on that group alone
foreach c in regress logit probit tobit cnreg qreg {
	local vars y x
	local opts
	if "`c'" == "logit" | "`c'" == "probit" local vars d x
	if "`c'" == "tobit" local opts ll(5)
	if "`c'" == "cnreg" {
		generate byte cens = y < 5
		local opts censored(cens)
	}
	tempname b3
	quietly `c' `vars' if g == 3, `opts'
	matrix `b3' = e(b)
	quietly by g: `c' `vars', `opts'
	assert mreldif(e(b), `b3') < 1e-12
	if "`c'" == "cnreg" drop cens
}
* the condition and weights of the line in every group, with the table shown
foreach cond in "x > 3" "x != 4" `"s != "b" & x < 9"' {
	quietly regress y x if g == 3 & `cond' [aweight = w]
	local b = _b[x]
	local n = e(N)
	by g: regress y x if `cond' [aweight = w]
	assert reldif(_b[x], `b') < 1e-12 & e(N) == `n'
}
by g: regress y x if h != 3
assert e(N) >= .
quietly regress y x if x > 3 & g == 3, vce(robust)
local se = _se[x]
by g: regress y x if x > 3, vce(robust)
assert reldif(_se[x], `se') < 1e-12

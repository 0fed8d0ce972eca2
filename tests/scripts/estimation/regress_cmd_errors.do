* _regress: options that change the fit, replay, and its return codes.
clear
set obs 12
generate x1 = mod(3 * _n, 7)
generate x2 = mod(5 * _n, 4) + _n
generate y = mod(_n * _n, 11) + 2 * x1 - x2
generate w = 1 + mod(_n, 3)
generate one = 1
generate g = 1 + (_n > 6)
* replay after a fit, and the items every fit leaves
quietly _regress y x1 x2
if !("`e(cmd)'" == "regress" & "`e(depvar)'" == "y" & "`e(properties)'" == "b V") error 9
if !(e(df_r) == 9 & e(df_m) == 2) error 9
quietly _regress
quietly _regress, level(90) noheader
* dof() sets the residual degrees of freedom, truncated; out of range is 198
quietly _regress y x1 x2, dof(10.7)
if !(e(df_r) == 10) error 9
capture _regress y x1 x2, dof(0)
if !(_rc == 198) error 9
capture _regress y x1 x2, dof(2147483647)
if !(_rc == 198) error 9
* hascons keeps the constant on: the fit equals the one with an added constant
quietly _regress y x1 x2
scalar r2_added = e(r2)
quietly _regress y x1 x2 one, hascons
if !(abs(e(r2) - r2_added) < 1e-12 & e(df_m) == 2) error 9
* depname() names the dependent variable
quietly _regress y x1, depname(myy)
if !("`e(depvar)'" == "myy") error 9
* absorb() is refused with robust and without the added constant
capture _regress y x1, absorb(g) robust
if !(_rc == 198) error 9
capture _regress y x1, absorb(g) noconstant
if !(_rc == 198) error 9
capture _regress y x1, absorb(g) hascons
if !(_rc == 198) error 9
* a robust variance with iweights, cluster() with beta
capture _regress y x1 [iweight=w], robust
if !(_rc == 101) error 9
capture _regress y x1 [iweight=w], hc2
if !(_rc == 101) error 9
capture _regress y x1, cluster(g) beta
if !(_rc == 184) error 9
* hc2 is not read with a cluster variable
capture _regress y x1, cluster(g) hc2
if !(_rc == 198) error 9
* nothing to fit, a factor-variable dependent variable, unknown options
capture _regress y, noconstant
if !(_rc == 102) error 9
capture _regress i.g x1
if !(_rc == 198) error 9
capture _regress y x1, nosuchoption
if !(_rc == 198) error 9
* by needs a varlist
capture bysort g: _regress
if !(_rc == 190) error 9
* a failed fit leaves no results: replay finds none
capture _regress y x1 if _n > 100
if !(_rc == 2000) error 9
capture _regress
if !(_rc == 301) error 9
* replay after other results
generate yb = y > 3
quietly _logit yb x1
capture _regress
if !(_rc == 301) error 9

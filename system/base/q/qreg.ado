*! qreg: median and quantile regression
* _qreg fits the coefficients and leaves the pieces of the sparsity estimate in
* r(); this program posts the results with the variance
* q(1-q)/f_r^2 (X'WX)^-1, f_r being the residual density at zero, and
* displays them. Typed alone it shows the last qreg results again.
program define qreg, eclass byable(recall)
	version 12
	if replay() {
		if "`e(cmd)'" != "qreg" error 301
		syntax [, Level(cilevel)]
		Display, level(`level')
		exit
	}
	syntax varlist(numeric ts) [if] [in] [aw fw iw] [, Quantile(real 0.5) /*
		*/ Level(cilevel) noConstant noLOg *]
	* a quantile above 1 is given in percent
	local q = `quantile'
	if `q' >= 1 local q = `q' / 100
	if `q' <= 0 | `q' >= 1 {
		display as error "quantile(`quantile') out of range"
		exit 198
	}
	marksample touse
	local wt
	if "`weight'" != "" local wt "[`weight'`exp']"
	local cmd _qreg `varlist' if `touse' `wt', quantile(`q') level(`level') `constant' `options'
	* nolog: the iteration log is not shown; a failure still reports its code
	if "`log'" != "" {
		capture quietly `cmd'
		if _rc error `=_rc'
	}
	else `cmd'
	* r() is cleared by the commands below: keep what they need first
	foreach s in N sum_w sum_adev sum_rdev q_v f_r convcode ic {
		tempname r_`s'
		scalar `r_`s'' = r(`s')
	}
	tempname b V
	matrix `b' = e(b)
	local k = colsof(`b')
	gettoken dep rhs : varlist
	quietly matrix accum `V' = `rhs' `wt' if `touse', `constant'
	matrix `V' = syminv(`V') * (`q' * (1 - `q') / `r_f_r'^2)
	local N = `r_N'
	ereturn post `b' `V', esample(`touse') depname(`dep') obs(`N') dof(`=`N' - `k'')
	ereturn scalar df_m = `k' - ("`constant'" == "")
	ereturn scalar q = `q'
	foreach s in q_v sum_adev sum_rdev f_r sum_w convcode ic {
		ereturn scalar `s' = `r_`s''
	}
	ereturn local cmd "qreg"
	Display, level(`level')
end

program define Display
	syntax [, Level(cilevel)]
	if e(q) == 0.5 local title "Median regression"
	else local title "`=string(e(q))' Quantile regression"
	display _n as text "`title'" _col(51) "Number of obs   = " as result %10.0fc e(N)
	display as text "  Raw sum of deviations " as result %9.0g e(sum_rdev) /*
		*/ as text " (about " as result e(q_v) as text ")"
	display as text "  Min sum of deviations " as result %9.0g e(sum_adev) /*
		*/ as text _col(51) "Pseudo R2       = " as result %10.4f 1 - e(sum_adev) / e(sum_rdev)
	display
	_ereturn_display, level(`level')
end

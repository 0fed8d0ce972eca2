*! _ereturn_display: the coefficient table of the current estimation results
program define _ereturn_display
	version 12
	syntax [, Level(cilevel) beta EForm(string) PLus CFormat(string) SFormat(string) PFormat(string) *]
	* the cell values are kept in scalars, not macros: a macro holds a number as
	* displayed text, which under set dp comma has a decimal comma
	tempname b V coef var se tv p crit lo hi sdy beta_j
	matrix `b' = e(b)
	matrix `V' = e(V)
	local k = colsof(`b')
	local names : colfullnames `b'
	local eqs : coleq `b'
	* equations get a title row each when there are several
	local multi 0
	foreach e of local eqs {
		if "`e'" != "`: word 1 of `eqs''" local multi 1
	}
	local lasteq
	* base rows are shown unless the caller asks otherwise, as in the other
	* coefficient tables (a display option that is not given counts as on);
	* _ms_display, which decides each row, takes an option not given as off
	local rowopts `options'
	if !`: list posof "baselevels" in rowopts' & !`: list posof "nobaselevels" in rowopts' {
		local rowopts `rowopts' baselevels
	}
	if !`: list posof "allbaselevels" in rowopts' & !`: list posof "noallbaselevels" in rowopts' ///
		& !`: list posof "nobaselevels" in rowopts' {
		local rowopts `rowopts' allbaselevels
	}
	* cell formats: coefficients and intervals, statistics, p-values
	if "`cformat'" == "" local cformat "%9.0g"
	if "`sformat'" == "" local sformat "%8.2f"
	if "`pformat'" == "" local pformat "%5.3f"
	* t statistics when the results carry residual degrees of freedom
	local df = e(df_r)
	local stat "z"
	if `df' < . local stat "t"
	local dep = abbrev("`e(depvar)'", 12)
	local title "Coef."
	if "`eform'" != "" local title = substr("`eform'", 1, 11)
	local lt : display %9.0g `level'
	local lt = trim("`lt'")
	display as text "{hline 13}{c TT}{hline 64}"
	if "`e(vcetype)'" != "" {
		local vce = substr("`e(vcetype)'", 1, 12)
		display as text _skip(13) "{c |}" _skip(`=18-int(length("`vce'")/2)') "`vce'"
	}
	if "`beta'" != "" {
		display as text %12s "`dep'" " {c |}" %11s "`title'" "   Std. Err.      `stat'    P>|`stat'|" _skip(21) "Beta"
	}
	else {
		display as text %12s "`dep'" " {c |}" %11s "`title'" "   Std. Err.      `stat'    P>|`stat'|" _skip(`=7-length("`lt'")') "[`lt'% Conf. Interval]"
	}
	display as text "{hline 13}{c +}{hline 64}"
	if "`beta'" != "" {
		tempvar touse
		quietly generate byte `touse' = e(sample)
		* standard deviations over the estimation sample, weighted as the fit was
		local wt "`e(wtype)'"
		if "`wt'" == "pweight" local wt "aweight"
		if "`wt'" != "" local wt "[`wt'`e(wexp)']"
		quietly summarize `e(depvar)' `wt' if `touse'
		scalar `sdy' = r(sd)
	}
	* the row's place in the stripe: its equation and its element there
	local ieq 0
	local prev_eq
	forvalues j = 1/`k' {
		local name : word `j' of `names'
		local name = substr("`name'", strpos("`name'", ":") + 1, .)
		local eq : word `j' of `eqs'
		if `j' == 1 | "`eq'" != "`prev_eq'" {
			local ++ieq
			local jeq 0
			local prev_eq "`eq'"
		}
		local ++jeq
		if `multi' & "`eq'" != "`lasteq'" {
			if `j' > 1 display as text "{hline 13}{c +}{hline 64}"
			display as result %-12s abbrev("`eq'", 12) as text " {c |}"
			local lasteq "`eq'"
		}
		scalar `coef' = `b'[1, `j']
		scalar `var' = `V'[`j', `j']
		* eform tables leave out the constant
		if "`eform'" != "" & "`name'" == "_cons" continue
		* the stripe's row rules decide whether the row is shown under the
		* display options (base, empty and omitted rows, a constant the
		* regressors already hold) and what kind of row it is
		quietly _ms_display, element(`jeq') equation(#`ieq') `rowopts'
		if !r(output) continue
		local note `"`r(note)'"'
		display as text %12s abbrev("`name'", 12) " {c |}" _continue
		if `"`note'"' != "" {
			if `"`note'"' == "(omitted)" local note "(dropped)"
			display as text `"  `note'"'
			continue
		}
		scalar `se' = sqrt(`var')
		scalar `tv' = `coef' / `se'
		if "`stat'" == "t" {
			scalar `p' = 2 * ttail(`df', abs(`tv'))
			scalar `crit' = invttail(`df', (100 - `level') / 200)
		}
		else {
			scalar `p' = 2 * normal(-abs(`tv'))
			scalar `crit' = invnormal(1 - (100 - `level') / 200)
		}
		scalar `lo' = `coef' - `crit' * `se'
		scalar `hi' = `coef' + `crit' * `se'
		if "`eform'" != "" {
			scalar `se' = exp(`coef') * `se'
			scalar `coef' = exp(`coef')
			scalar `lo' = exp(`lo')
			scalar `hi' = exp(`hi')
		}
		if "`beta'" != "" {
			scalar `beta_j' = .
			if "`name'" != "_cons" {
				quietly summarize `name' `wt' if `touse'
				scalar `beta_j' = `b'[1, `j'] * r(sd) / `sdy'
			}
			if "`name'" == "_cons" {
				display as result "  " `cformat' `coef' "  " `cformat' `se' " " `sformat' `tv' "   " `pformat' `p'
			}
			else {
				display as result "  " `cformat' `coef' "  " `cformat' `se' " " `sformat' `tv' "   " `pformat' `p' _skip(16) %9.0g `beta_j'
			}
		}
		else {
			display as result "  " `cformat' `coef' "  " `cformat' `se' " " `sformat' `tv' "   " `pformat' `p' "    " `cformat' `lo' "   " `cformat' `hi'
		}
	}
	if "`plus'" != "" display as text "{hline 13}{c +}{hline 64}"
	else display as text "{hline 13}{c BT}{hline 64}"
end

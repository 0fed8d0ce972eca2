*! test: Wald tests of linear hypotheses after estimation
program define test, rclass
	version 12
	* Callers under version 5 keep the older term-test syntax (error()).
	if _caller() < 6 {
		version `=_caller()': _test `macval(0)'
		return add
		exit
	}
	* test (spec) (spec) ... [, options]: the hypotheses in parentheses are
	* tested jointly. A line whose hypothesis part is not made of such groups
	* alone (as (x1+x2)/2 = 0) is one hypothesis. A hypothesis chaining
	* several equal signs, exp = exp = exp, stands for the equations of each
	* expression with the next: (exp = exp) (exp = exp).
	_parse comma lhs rhs : 0
	local rest `"`macval(lhs)'"'
	local n 0
	while `"`macval(rest)'"' != "" {
		gettoken spec rest : rest, match(par)
		if "`par'" != "(" | `"`macval(spec)'"' == "" {
			local n 0
			continue, break
		}
		_test_chain `"`macval(spec)'"'
		forvalues j = 1/`r(n)' {
			local ++n
			local spec`n' `"`r(spec`j')'"'
		}
	}
	if `n' == 0 {
		_test_chain `"`macval(lhs)'"'
		if r(n) > 1 {
			forvalues j = 1/`r(n)' {
				local spec`j' `"`r(spec`j')'"'
			}
			local n = r(n)
		}
	}

	* mtest[(method)]: after the joint test, each row tested on its own, its
	* p-value adjusted for the number of rows by the method asked for.
	local opts = substr(`"`macval(rhs)'"', 2, .)
	local kept
	while `"`macval(opts)'"' != "" {
		gettoken tok opts : opts, bind quotes
		if inlist(`"`macval(tok)'"', "mt", "mte", "mtes", "mtest") local tok mtest(noadjust)
		local kept `"`macval(kept)' `macval(tok)'"'
	}
	local 0 `", `macval(kept)'"'
	syntax [, Accumulate noTest MTest(string) MINimum *]
	local method
	if `"`mtest'"' != "" {
		local m = lower(trim(`"`mtest'"'))
		local len = length(`"`m'"')
		foreach name in noadjust bonferroni holm sidak {
			if `len' >= 1 & `"`m'"' == substr("`name'", 1, max(`len', 1)) local method `name'
		}
		if "`method'" == "" {
			display as error `"mtest(`mtest') invalid"'
			exit 198
		}
	}

	if `n' == 0 {
		_test `macval(lhs)', `accumulate' `test' `minimum' `options'
		local joint `r(F)' `r(chi2)' `r(df)' `r(p)' `r(df_r)'
		return add
		if "`method'" != "" & "`test'" == "" {
			_test_mtest `method' "`minimum'" `joint'
			return add
		}
		exit
	}

	* The rows of each hypothesis are added to those of the ones before it
	* without a test, quietly; one last call lists them all and tests them
	* together. The earlier rows are kept only with accumulate. A failure
	* shows its message and puts back the rows that an earlier test left.
	tempname saved
	capture matrix `saved' = get(Rr)
	local had = _rc == 0
	local acc `accumulate'
	forvalues i = 1/`n' {
		capture quietly _test `macval(spec`i')', `acc' notest `minimum' `options'
		if _rc {
			local rc = _rc
			capture noisily _test `macval(spec`i')', `acc' notest `minimum' `options'
			if `had' quietly mat_put_rr `saved'
			exit `rc'
		}
		local acc accumulate
	}
	_test, accumulate `test' `minimum' `options'
	local joint `r(F)' `r(chi2)' `r(df)' `r(p)' `r(df_r)'
	return add
	if "`method'" != "" & "`test'" == "" {
		_test_mtest `method' "`minimum'" `joint'
		return add
	}
end

* _test_chain text: the equations of a hypothesis. A text with two or more
* equal signs outside brackets and parentheses ("==" counts as one; "<=",
* ">=", "!=" and "~=" are left to the test) gives r(n) equations, each
* expression set equal to the next, in r(spec1) ...; any other text gives
* r(n) = 1 and r(spec1) the text itself.
program define _test_chain, rclass
	version 12
	args text
	local len = length(`"`macval(text)'"')
	local depth 0
	local np 1
	local start 1
	local i 1
	while `i' <= `len' {
		local c = substr(`"`macval(text)'"', `i', 1)
		if `"`c'"' == "[" | `"`c'"' == "(" local ++depth
		else if `"`c'"' == "]" | `"`c'"' == ")" local --depth
		else if `"`c'"' == "=" & `depth' == 0 {
			local prev = cond(`i' > 1, substr(`"`macval(text)'"', `i' - 1, 1), "")
			if !inlist(`"`prev'"', "<", ">", "!", "~") {
				local part`np' = substr(`"`macval(text)'"', `start', `i' - `start')
				local ++np
				if substr(`"`macval(text)'"', `i' + 1, 1) == "=" local ++i
				local start = `i' + 1
			}
		}
		local ++i
	}
	local part`np' = substr(`"`macval(text)'"', `start', .)
	if `np' < 3 {
		return scalar n = 1
		return local spec1 `"`macval(text)'"'
		exit
	}
	forvalues j = 1/`=`np' - 1' {
		local k = `j' + 1
		return local spec`j' `"`part`j'' = `part`k''"'
	}
	return scalar n = `np' - 1
end

* _test_mtest method minimum stat df p [df_r]: after a joint test (its F or
* chi2 statistic, degrees of freedom, p-value and, for F, the residual degrees
* of freedom; minimum as the test was given it, or ""), each row of the test on
* its own with the unadjusted or the Bonferroni, Holm or Sidak adjusted
* p-value over the rows that can be tested, listed in a table that ends with
* the joint test, and kept in r(mtest) (statistic, df, p of each row) and
* r(mtmethod). The joint test's rows stay in "Rr".
program define _test_mtest, rclass
	version 12
	args method minimum joint joint_df joint_p df_r
	local stat = cond("`df_r'" == "", "chi2", "F")
	tempname R one M
	matrix `R' = get(Rr)
	local q = rowsof(`R')
	matrix `M' = J(`q', 3, .)
	local m 0
	forvalues i = 1/`q' {
		matrix `one' = `R'[`i', 1...]
		quietly mat_put_rr `one'
		capture quietly _test, accumulate `minimum'
		if _rc {
			local rc = _rc
			quietly mat_put_rr `R'
			exit `rc'
		}
		matrix `M'[`i', 1] = cond("`stat'" == "F", r(F), r(chi2))
		matrix `M'[`i', 2] = r(df)
		matrix `M'[`i', 3] = r(p)
		if r(p) < . local ++m
	}
	quietly mat_put_rr `R'

	* The adjusted p-values, over the m rows with a p-value.
	tempname P
	matrix `P' = `M'[1..., 3]
	forvalues i = 1/`q' {
		local p = `P'[`i', 1]
		if `p' >= . continue
		if "`method'" == "bonferroni" matrix `M'[`i', 3] = min(1, `m' * `p')
		else if "`method'" == "sidak" matrix `M'[`i', 3] = min(1, 1 - (1 - `p')^`m')
		else if "`method'" == "holm" {
			* step down: the rank of each p among the others, ties in row order
			local adj 0
			local rank_i 0
			forvalues j = 1/`q' {
				local pj = `P'[`j', 1]
				if `pj' < `p' | (`pj' == `p' & `j' <= `i') local ++rank_i
			}
			forvalues j = 1/`q' {
				local pj = `P'[`j', 1]
				if `pj' >= . continue
				local rank_j 0
				forvalues l = 1/`q' {
					local pl = `P'[`l', 1]
					if `pl' < `pj' | (`pl' == `pj' & `l' <= `j') local ++rank_j
				}
				if `rank_j' <= `rank_i' local adj = max(`adj', min(1, (`m' - `rank_j' + 1) * `pj'))
			}
			matrix `M'[`i', 3] = `adj'
		}
	}

	local head = cond("`stat'" == "F", "F(df,`df_r')", "chi2")
	display as text "{hline 7}{c TT}{hline 34}"
	display as text "       {c |}" %15s "`head'" %8s "df" %11s "p"
	display as text "{hline 7}{c +}{hline 34}"
	forvalues i = 1/`q' {
		display as text "  " %-5s "(`i')" "{c |}" as result %15.2f `M'[`i', 1] ///
			%8.0f `M'[`i', 2] %11.4f `M'[`i', 3] as text " #"
	}
	display as text "{hline 7}{c +}{hline 34}"
	display as text "  all  {c |}" as result %15.2f `joint' %8.0f `joint_df' %11.4f `joint_p'
	display as text "{hline 7}{c BT}{hline 34}"
	if "`method'" == "noadjust" display as text "       # unadjusted p-values"
	else display as text "       # " proper("`method'") "-adjusted p-values"
	display

	matrix colnames `M' = `stat' df p
	return matrix mtest = `M'
	return local mtmethod `method'
end

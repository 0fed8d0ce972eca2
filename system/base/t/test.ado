*! test: Wald tests of linear hypotheses after estimation
program define test
	version 12
	* Callers under version 5 keep the older term-test syntax (error()).
	if _caller() < 6 {
		version `=_caller()': _test `macval(0)'
		exit
	}
	* test (spec) (spec) ... [, options]: the hypotheses in parentheses are
	* tested jointly. A line whose hypothesis part is not made of such groups
	* alone (as (x1+x2)/2 = 0) is one hypothesis.
	_parse comma lhs rhs : 0
	local rest `"`macval(lhs)'"'
	local n 0
	while `"`macval(rest)'"' != "" {
		gettoken spec rest : rest, match(par)
		if "`par'" != "(" | `"`macval(spec)'"' == "" {
			local n 0
			continue, break
		}
		local ++n
		local spec`n' `"`macval(spec)'"'
	}
	if `n' == 0 {
		_test `macval(0)'
		exit
	}
	* The rows of each hypothesis are added to those of the ones before it
	* without a test, quietly; one last call lists them all and tests them
	* together. The earlier rows are kept only with accumulate. A failure
	* shows its message and puts back the rows that an earlier test left.
	local 0 `"`macval(rhs)'"'
	syntax [, Accumulate noTest *]
	tempname saved
	capture matrix `saved' = get(Rr)
	local had = _rc == 0
	local acc `accumulate'
	forvalues i = 1/`n' {
		capture quietly _test `macval(spec`i')', `acc' notest `options'
		if _rc {
			local rc = _rc
			capture noisily _test `macval(spec`i')', `acc' notest `options'
			if `had' quietly mat_put_rr `saved'
			exit `rc'
		}
		local acc accumulate
	}
	_test, accumulate `test' `options'
end

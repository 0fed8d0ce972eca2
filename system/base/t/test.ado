*! test: Wald tests of linear hypotheses after estimation
program define test
	version 12
	* Callers under version 5 keep the older term-test syntax (error()).
	if _caller() < 6 {
		version `=_caller()': _test `macval(0)'
		exit
	}
	_test `macval(0)'
end

*! test: Wald tests of linear hypotheses after estimation
program define test
	version 12
	_test `macval(0)'
end

*! cnreg: censored normal regression
program define cnreg
	version 12
	_cnreg `macval(0)'
end

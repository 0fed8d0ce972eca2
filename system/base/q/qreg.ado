*! qreg: median and quantile regression
program define qreg
	version 12
	_qreg `macval(0)'
end

*! cnreg: censored normal regression
program define cnreg, byable(onecall)
	version 12
	* Under by the built-in runs the groups itself.
	if _by() by `_byvars'`_byrc0': _cnreg `macval(0)'
	else _cnreg `macval(0)'
end

*! tobit: censored regression with fixed limits
program define tobit, byable(onecall)
	version 12
	* Under by the built-in runs the groups itself.
	if _by() by `_byvars'`_byrc0': _tobit `macval(0)'
	else _tobit `macval(0)'
end

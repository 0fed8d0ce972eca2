*! regress: linear regression
program define regress, byable(onecall)
	version 12
	_vce_parse 0 ols hc2 hc3 : `macval(0)'
	* Under by the built-in runs the groups itself.
	if _by() by `_byvars'`_byrc0': _regress `macval(0)'
	else _regress `macval(0)'
end

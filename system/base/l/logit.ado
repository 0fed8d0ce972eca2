*! logit: logistic regression
program define logit, byable(onecall)
	version 12
	_vce_parse 0 oim : `macval(0)'
	* Under by the built-in runs the groups itself.
	if _by() by `_byvars'`_byrc0': _logit `macval(0)'
	else _logit `macval(0)'
end

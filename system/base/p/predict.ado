*! predict: predictions after estimation
program define predict
	version 12
	* A prediction program that the results name runs when it is defined or
	* on the ado-path; otherwise the built-in predictions serve.
	local p "`e(predict)'"
	if "`p'" != "" {
		capture program list `p'
		if _rc capture which `p'
		if !_rc {
			`p' `macval(0)'
			exit
		}
	}
	_predict `macval(0)'
end

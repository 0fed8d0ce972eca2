*! regress: linear regression
program define regress
	version 12
	_vce_parse 0 ols hc2 hc3 : `macval(0)'
	_regress `macval(0)'
end

*! regress: linear regression
program define regress
	version 12
	_regress `macval(0)'
end

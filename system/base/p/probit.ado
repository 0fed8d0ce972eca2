*! probit: probit regression
program define probit
	version 12
	_probit `macval(0)'
end

*! probit: probit regression
program define probit
	version 12
	_vce_parse 0 oim : `macval(0)'
	_probit `macval(0)'
end

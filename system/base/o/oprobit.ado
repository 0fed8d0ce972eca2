*! oprobit: ordered probit regression
program define oprobit
	version 12
	_vce_parse 0 oim : `macval(0)'
	_oprobit `macval(0)'
end

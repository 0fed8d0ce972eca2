*! oprobit: ordered probit regression
program define oprobit
	version 12
	_oprobit `macval(0)'
end

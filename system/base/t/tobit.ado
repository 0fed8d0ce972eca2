*! tobit: censored regression with fixed limits
program define tobit
	version 12
	_tobit `macval(0)'
end

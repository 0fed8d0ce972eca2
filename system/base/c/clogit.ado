*! clogit: conditional (fixed-effects) logistic regression
program define clogit
	version 12
	_clogit `macval(0)'
end

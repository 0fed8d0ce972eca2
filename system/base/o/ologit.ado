*! ologit: ordered logistic regression
program define ologit
	version 12
	_ologit `macval(0)'
end

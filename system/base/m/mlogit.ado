*! mlogit: multinomial logistic regression
program define mlogit
	version 12
	_mlogit `macval(0)'
end

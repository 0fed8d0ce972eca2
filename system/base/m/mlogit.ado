*! mlogit: multinomial logistic regression
program define mlogit
	version 12
	_vce_parse 0 oim : `macval(0)'
	_mlogit `macval(0)'
end

*! ologit: ordered logistic regression
program define ologit
	version 12
	_vce_parse 0 oim : `macval(0)'
	_ologit `macval(0)'
end

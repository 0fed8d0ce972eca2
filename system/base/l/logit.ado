*! logit: logistic regression
program define logit
	version 12
	_vce_parse 0 oim : `macval(0)'
	_logit `macval(0)'
end

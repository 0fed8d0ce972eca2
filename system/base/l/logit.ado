*! logit: logistic regression
program define logit
	version 12
	_logit `macval(0)'
end

*! ologit_p: predictions after ologit
program define ologit_p
	version 12
	_ordered_p `macval(0)'
end

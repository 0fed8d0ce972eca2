*! oprobi_p: predictions after oprobit
program define oprobi_p
	version 12
	_ordered_p `macval(0)'
end

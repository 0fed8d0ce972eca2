*! order: puts the listed variables first, in the order listed
program define order
	version 12
	_order `macval(0)'
end

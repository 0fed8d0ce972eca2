*! rename: gives a variable a new name
program define rename
	version 12
	_rename `macval(0)'
end

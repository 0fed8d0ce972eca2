*! append: adds the observations of a dataset file after the data in memory
program define append
	version 12
	_append `macval(0)'
end

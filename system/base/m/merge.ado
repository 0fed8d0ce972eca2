*! merge: matches the observations of a dataset file to the data in memory
program define merge
	version 12
	_merge `macval(0)'
end

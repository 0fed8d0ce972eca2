*! describe: the variables of the data in memory or of a dataset file
program define describe
	version 12
	_describe `macval(0)'
end

*! saveold: saves the data in memory in the format that Orvex 9 and 10 read
program define saveold
	version 12
	syntax [anything(name=file)] [, noLabel REPLACE ALL]
	save `file', oldformat `label' `replace' `all'
end

*! order: puts the listed variables first, in the order listed, or with
*! after() right after the named variable
program define order
	version 12
	syntax varlist [, AFTER(varname)]
	if "`after'" == "" {
		_order `varlist'
		exit
	}
	* The variables up to the anchor that are not listed stay in front.
	local lead
	foreach v of varlist _all {
		local listed : list v in varlist
		if !`listed' local lead `lead' `v'
		if "`v'" == "`after'" continue, break
	}
	_order `lead' `varlist'
end

*! label: value labels, variable labels, the dataset label and label languages
* No version statement: the caller's version decides, for one, the form that
* label save writes. macval keeps backquotes in label texts from being
* expanded a second time.
program define label
	* label values takes a list of variables, and "." for the name detaches:
	* the built-in attaches one variable at a time and detaches without a name.
	gettoken sub rest : 0
	local n 0
	if inlist(`"`sub'"', "val", "valu", "value", "values") {
		local n : word count `rest'
	}
	if `n' >= 2 {
		local name : word `n' of `rest'
		local vars
		forvalues i = 1/`=`n'-1' {
			local vars `vars' `: word `i' of `rest''
		}
		capture confirm variable `vars'
		local listed = _rc == 0 & strpos(`"`rest'"', ",") == 0
		if `listed' & (`n' > 2 | (`n' == 2 & "`name'" == ".")) {
			if "`name'" == "." local name
			local 0 `vars'
			syntax varlist
			foreach v of local varlist {
				_label values `v' `name'
			}
			exit
		}
	}
	_label `macval(0)'
end

*! recast: changes the storage type of variables, keeping their values
*! unless force is given; dryrun only tells (code 4) whether values would change
program define recast
	version 12
	gettoken type 0 : 0, parse(" ,")
	syntax varlist [, force dryrun]
	local width = 0
	if substr("`type'", 1, 3) == "str" {
		local width = substr("`type'", 4, .)
		capture confirm integer number `width'
		if _rc | "`width'" == "" {
			local width 0
		}
		if !inrange(`width', 1, 244) {
			display as error "`type' invalid type"
			exit 198
		}
	}
	else if !inlist("`type'", "byte", "int", "long", "float", "double") {
		display as error "`type' invalid type"
		exit 198
	}
	local changing 0
	foreach v of local varlist {
		local old : type `v'
		local oldstr = substr("`old'", 1, 3) == "str"
		if `oldstr' != (`width' > 0) {
			display as error "`v' is " cond(`oldstr', "string", "numeric")
			exit 109
		}
		if `width' > 0 {
			quietly count if length(`v') > `width'
		}
		else if "`type'" == "float" {
			quietly count if `v' < . & float(`v') != `v'
		}
		else if "`type'" == "byte" {
			quietly count if `v' < . & (`v' != int(`v') | `v' < -127 | `v' > 100)
		}
		else if "`type'" == "int" {
			quietly count if `v' < . & (`v' != int(`v') | `v' < -32767 | `v' > 32740)
		}
		else if "`type'" == "long" {
			quietly count if `v' < . & (`v' != int(`v') | `v' < -2147483647 | `v' > 2147483620)
		}
		else {
			quietly count if 0
		}
		local n = r(N)
		if "`dryrun'" != "" {
			if `n' > 0 local changing 1
			continue
		}
		if `n' > 0 & "`force'" == "" {
			display as text "`v': " as result `n' as text " value" cond(`n' == 1, "", "s") " would be changed; not changed"
			continue
		}
		if "`old'" != "`type'" {
			_recast `type' `v'
		}
	}
	if `changing' exit 4
end

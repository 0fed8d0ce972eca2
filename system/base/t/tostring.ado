*! tostring: numeric variables become string variables of the same name
program define tostring
	version 12
	syntax varlist, replace
	foreach v of local varlist {
		capture confirm string variable `v'
		if !_rc {
			display as text "`v' already string; no replace"
			continue
		}
		* The strings must read back as the same numbers, or nothing changes.
		tempvar s
		quietly generate str `s' = string(`v', "%12.0g")
		quietly count if real(`s') != `v' & !missing(`v')
		if r(N) {
			display as text "`v' cannot be converted reversibly; no replace"
			drop `s'
			continue
		}
		local lab : variable label `v'
		local oldtype : type `v'
		move `s' `v'
		drop `v'
		rename `s' `v'
		* the label as data: a text holding "' cannot stand in quotes
		vima: qv_varlabel("`v'", qv_local("lab"))
		local newtype : type `v'
		display as text "`v' was `oldtype' now `newtype'"
	}
end

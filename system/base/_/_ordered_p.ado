*! _ordered_p: predictions after ologit and oprobit
* predict [type] {stub* | newvar ... } [if] [in] [, pr outcome(outcome) nooffset]
* gives the probabilities of the outcomes, one new variable for each (K names
* or stub*, the stub numbered 1 to K), or of one outcome: outcome(#k) for the
* k-th, outcome(value) for the one of that value; a single name without
* outcome() takes the first. xb, stdp and the rest go to the built-in.
program define _ordered_p
	version 12
	syntax anything(id="newvarlist") [if] [in] [, Pr Outcome(string) noOFFset *]
	if "`pr'" == "" & `"`outcome'"' == "" & `"`options'"' != "" {
		_predict `macval(0)'
		exit
	}
	syntax anything(id="newvarlist") [if] [in] [, Pr Outcome(string) noOFFset]
	if !inlist("`e(cmd)'", "ologit", "oprobit") error 301

	* the storage type and the names
	gettoken typ names : anything
	if !inlist("`typ'", "byte", "int", "long", "float", "double") {
		local names `anything'
		local typ `c(type)'
	}
	local K = e(k_cat)
	tempname cat
	matrix `cat' = e(cat)
	local n : word count `names'
	if `n' == 1 & substr("`names'", -1, 1) == "*" & `"`outcome'"' == "" {
		local stub = substr("`names'", 1, length("`names'") - 1)
		local names
		forvalues j = 1/`K' {
			local names `names' `stub'`j'
		}
		local n `K'
	}
	if `"`outcome'"' != "" & `n' > 1 error 103
	if `n' != 1 & `n' != `K' error `=cond(`n' < `K', 102, 103)'
	confirm new variable `names'

	* which outcomes: all of them, or the one outcome() names
	local first 1
	local last `K'
	if `n' == 1 & `K' > 1 {
		local last 1
		if `"`outcome'"' != "" {
			local o = trim(`"`outcome'"')
			local first 0
			if substr(`"`o'"', 1, 1) == "#" {
				capture confirm integer number `=substr(`"`o'"', 2, .)'
				if !_rc {
					local j = real(substr(`"`o'"', 2, .))
					if `j' >= 1 & `j' <= `K' local first `j'
				}
			}
			else {
				capture confirm number `o'
				if !_rc {
					forvalues j = 1/`K' {
						if `cat'[1, `j'] == `o' local first `j'
					}
				}
			}
			if !`first' {
				display as error "outcome `o' not found"
				exit 303
			}
			local last `first'
		}
	}

	marksample touse, novarlist
	tempvar xb
	quietly _predict double `xb' if `touse', xb `offset'
	* F is the logistic or the normal distribution. Each probability is a
	* difference of two tail values on the side where they are small, so
	* that no digits cancel: below the lower cut the lower tails
	* F(xb - cut), above it the upper ones F(cut - xb).
	local F = cond("`e(cmd)'" == "ologit", "invlogit", "normal")
	local i 0
	forvalues j = `first'/`last' {
		local ++i
		local v : word `i' of `names'
		if `K' == 1 local p "cond(`xb' < ., 1, .)"
		else if `j' == 1 local p "`F'(_b[_cut1] - `xb')"
		else if `j' == `K' local p "`F'(`xb' - _b[_cut`=`K'-1'])"
		else {
			local lo "_b[_cut`=`j'-1']"
			local hi "_b[_cut`j']"
			local p "cond(`xb' > `lo', `F'(`hi' - `xb') - `F'(`lo' - `xb'), `F'(`xb' - `lo') - `F'(`xb' - `hi'))"
		}
		quietly generate `typ' `v' = `p' if `touse'
		label variable `v' `"Pr(`e(depvar)'==`=string(`cat'[1, `j'])')"'
	}
	local v : word 1 of `names'
	quietly count if missing(`v')
	local m = r(N)
	if `m' display as text "(`m' missing value" cond(`m' == 1, "", "s") " generated)"
end

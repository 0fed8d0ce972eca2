* The estimation commands take vce(): vce(robust), vce(cluster clustvar) and
* the command's default type give what robust, cluster() and no option give;
* vce() beside those options, and types the command cannot compute, are
* refused.
clear
set obs 60
generate double x1 = mod(_n * 7, 13) / 3
generate double x2 = sin(_n)
generate double y = x1 - x2 + mod(_n * _n, 5)
generate d = y > 3.5
generate o = 1 + (y > 2.5) + (y > 4.5)
generate g = mod(_n, 7)
generate double w = 1 + mod(_n, 3)
label variable g "clusters"

* command, default type, line
local rows `" "regress ols y x1 x2" "regress ols y x1 x2 [aw=w] if x1 > 0.5" "'
local rows `"`rows' "logit oim d x1 x2" "probit oim d x1 x2 [pw=w]" "ologit oim o x1 x2""'
local rows `"`rows' "oprobit oim o x1 x2" "mlogit oim o x1""'
tempname b V
foreach row of local rows {
	gettoken cmd row : row
	gettoken default line : row
	* older option, its vce() form; then the default as vce() and no option
	foreach pair in "robust|vce(robust)" "robust|vce(r)" "cluster(g)|vce(cluster g)" /*
		*/ "cluster(g)|vce(cl g)" "|vce(`default')" {
		local bar = strpos("`pair'", "|")
		local old = substr("`pair'", 1, `bar' - 1)
		local new = substr("`pair'", `bar' + 1, .)
		quietly `cmd' `line', `old'
		matrix `b' = e(b)
		matrix `V' = e(V)
		local e_old "`e(vce)'|`e(vcetype)'|`e(clustvar)'|`e(N_clust)'"
		quietly `cmd' `line', `new'
		assert "`e(cmd)'" == "`cmd'"
		assert mreldif(e(b), `b') == 0 & mreldif(e(V), `V') == 0
		assert "`e(vce)'|`e(vcetype)'|`e(clustvar)'|`e(N_clust)'" == "`e_old'"
	}
	* the older options beside vce(), abbreviated as the commands take them
	foreach bad in "vce(robust) robust" "rob vce(cluster g)" "vce(robust) cl(g)" /*
		*/ "cluster(g) vce(`default')" {
		capture `cmd' `line', `bad'
		assert _rc == 184
	}
	* types the command cannot compute, and malformed vce()
	local other = cond("`default'" == "ols", "oim", "ols")
	foreach bad in "vce(`other')" "vce(bootstrap)" "vce(jackknife, reps(5))" "vce(hc2)" /*
		*/ "vce()" "vce(robust g)" "vce(cluster g, x)" {
		if "`cmd'" == "regress" & "`bad'" == "vce(hc2)" continue
		capture `cmd' `line', `bad'
		assert _rc == 198
	}
	capture `cmd' `line', vce(cluster)
	assert _rc == 100
	capture `cmd' `line', vce(cluster nosuch)
	assert _rc == 111
	capture `cmd' `line', vce(cluster g x1)
	assert _rc == 103
}

* regress computes HC2 and HC3 too
foreach t in hc2 hc3 {
	quietly regress y x1 x2, `t'
	matrix `V' = e(V)
	local e_old "`e(vce)'|`e(vcetype)'"
	quietly regress y x1 x2, vce(`t')
	assert mreldif(e(V), `V') == 0 & "`e(vce)'|`e(vcetype)'" == "`e_old'"
	capture regress y x1 x2, vce(`t') `t'
	assert _rc == 184
}
* the other options stay as typed; vce() inside a text is no option
quietly regress y x1 x2, vce(cluster g) noconstant
assert "`e(clustvar)'" == "g" & e(N_clust) == 7 & colsof(e(b)) == 2
quietly regress y x1 x2 if "vce(robust)" != "", eform(vce(r))
assert "`e(vce)'" == ""
* a repeated vce() is reported by the command
capture regress y x1 x2, vce(robust) vce(robust)
assert _rc == 198
* without vce() the line reaches the command as it was typed
quietly regress y x1 x2
assert "`e(vce)'" == "" & e(N) == 60

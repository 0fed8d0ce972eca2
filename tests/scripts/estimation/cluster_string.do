* Clustered variances over a string cluster variable: every built-in
* estimator with cluster() gives the variance and cluster count it gives over
* the numeric variable with the same groups (whose texts sort in another
* order than the numbers), an empty text is left out as a missing number is,
* and each table carries the cluster footnote.
clear
set obs 60
generate double x1 = mod(7*_n, 11) / 4
generate double x2 = sin(_n)
generate double y = 1 + x1 - x2 + mod(_n*_n, 5) / 3
generate b = mod(_n*_n, 7) > 2
generate yo = 1 + (y > 2.5) + (y > 3.5)
generate double t = 1 + mod(3*_n, 17)
generate cl = 1 + mod(_n, 12)
replace cl = . in 5
generate str3 scl = "c" + string(cl) if cl < .
tempname V
foreach fit in "_regress y x1 x2" "_regress y x1 (x2 t)" "_logit b x1 x2" "_probit b x1 x2" /*
	*/ "_ologit yo x1 x2" "_oprobit yo x1 x2" "_mlogit yo x1 x2" "cox t x1 x2, dead(b)" {
	local comma = cond(strpos("`fit'", ","), "", ",")
	quietly `fit' `comma' cluster(cl)
	matrix `V' = e(V)
	local N = e(N)
	quietly `fit' `comma' cluster(scl)
	assert mreldif(e(V), `V') < 1e-12
	assert e(N) == `N' & e(N) == 59 & e(N_clust) == 12 & "`e(clustvar)'" == "scl"
	* the footnote sits above the table of the replay
	local cmd = word("`fit'", 1)
	log using foot.log, text replace
	`cmd'
	log close
	tempname fh
	file open `fh' using foot.log, read text
	local found 0
	file read `fh' line
	while r(eof) == 0 {
		if strtrim(`"`line'"') == "(Std. Err. adjusted for 12 clusters in scl)" local found 1
		file read `fh' line
	}
	file close `fh'
	assert `found'
}

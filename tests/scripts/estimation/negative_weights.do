* A negative weight stops every command that takes weights with r(402),
* unless the weights are iweights; a zero weight only leaves its observation
* out. No command may fit the other observations and report success.
clear
set obs 14
generate y = _n + mod(_n, 3)
generate x = mod(7 * _n, 5)
generate x2 = mod(3 * _n, 4) + _n / 3
generate d = mod(5 * _n, 3) == 1
generate c = mod(_n, 4)
generate g = mod(_n, 2)
generate gg = int((_n - 1) / 2)
generate t = _n
generate byte ev = mod(_n, 3) > 0
generate one = 1
generate kk = .
generate w = 1 + mod(_n, 3)
replace w = -1 in 5
* clogit needs one weight per group: both members of a group are negative
generate wg = 1 + mod(gg, 2)
replace wg = -1 if gg == 2
sort g t

* each line: a command with the placeholder WT for the weight type
local cmds `" "_regress y x [WT=w]" "_regress y x [WT=w], absorb(g)" "_regress y x (x2) [WT=w]" "matrix accum M = y x [WT=w]" "matrix vecaccum M = y x [WT=w]" "_qreg y x [WT=w]" "_tobit y x [WT=w], ll(3)" "_cnreg y x [WT=w], censored(d)" "correlate y x [WT=w]" "_rmcoll x x2 [WT=w]" "_mlogit c x [WT=w]" "_ologit c x [WT=w]" "_oprobit c x [WT=w]" "cox t x [WT=w], dead(ev)" "_anova10 y c [WT=w]" "_manova y x2 = c [WT=w]" "factor_cmd8 y x x2 [WT=w]" "tabulate c [WT=w], summarize(y)" "oneway y g [WT=w]" "_KDE y [WT=w], at(y) kde(kk) width(1)" "'
foreach wt in fweight aweight {
	foreach c of local cmds {
		local line : subinstr local c "WT" "`wt'"
		capture noisily `line'
		if _rc != 402 {
			display as error "`line' gave r(" _rc ")"
			exit 9
		}
	}
}
foreach line in "_logit d x [fweight=w]" "_probit d x [fweight=w]" "_clogit d x [fweight=wg], group(gg)" "_exact_msa d x [fweight=w], f(ff) nolog" {
	capture noisily `line'
	assert _rc == 402
}

* glsaccum within the groups of a sorted variable
sort g t
matrix W = I(2)
foreach wt in fweight aweight {
	capture noisily matrix glsaccum M = y x [`wt'=w], group(g) glsmat(W) row(t)
	assert _rc == 402
}

* _huber redoes the variance of a regression with the weights it is given
quietly _regress y x
capture noisily _huber y one [aweight=w]
assert _rc == 402

* _ms_means over a stripe's columns
matrix b = e(b)
capture noisily _ms_means b [fweight=w]
assert _rc == 402

* a refused fit leaves no results of the earlier one behind
capture _regress y x [fweight=w]
assert _rc == 402
assert e(N) == .

* negative iweights are used as they are
quietly _regress y x [iweight=w]
assert e(N) == 25
quietly matrix accum M = y x [iweight=w]
assert M[3,3] == 25

* a zero weight leaves its observation out without a word
replace w = 0 if w < 0
quietly _regress y x [fweight=w]
assert e(N) == 26
count if e(sample)
assert r(N) == 13
quietly _logit d x [fweight=w]
count if e(sample)
assert r(N) == 13

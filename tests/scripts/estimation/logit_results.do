* What _logit and _probit leave behind, and their return codes.
clear
set obs 16
generate y = mod(_n * 7, 5) < 3
generate x1 = mod(_n * 3, 7) / 2
generate x2 = mod(_n, 4)
generate fw = 1 + mod(_n, 3)
generate cl = 1 + mod(_n, 4)
quietly _logit y x1 x2
if !("`e(cmd)'" == "logit") error 9
if !("`e(depvar)'" == "y") error 9
if !("`e(crittype)'" == "log likelihood") error 9
if !("`e(chi2type)'" == "LR") error 9
if !("`e(predict)'" == "logit_p") error 9
if !(e(N) == 16 & e(df_m) == 2) error 9
assert abs(e(chi2) - 2 * (e(ll) - e(ll_0))) < 1e-10
assert abs(e(r2_p) - (1 - e(ll) / e(ll_0))) < 1e-12
count if e(sample)
if !(r(N) == 16) error 9
* robust and cluster switch the test to Wald and the label to pseudolikelihood
quietly _probit y x1 x2, robust
if !("`e(cmd)'" == "probit" & "`e(chi2type)'" == "Wald") error 9
if !("`e(crittype)'" == "log pseudolikelihood") error 9
if !("`e(vcetype)'" == "Robust") error 9
quietly _logit y x1 x2, cluster(cl) crittype(my criterion)
if !("`e(crittype)'" == "my criterion" & e(N_clust) == 4) error 9
* frequency weights count the observations
quietly _logit y x1 [fw=fw]
if !(e(N) == 32 & "`e(wtype)'" == "fweight") error 9
* the constant-only model: ll equals ll_0 and chi2 is 0 (not a rounding
* difference shown as -0.00)
quietly _logit y
assert e(ll) == e(ll_0) & e(chi2) == 0 & e(r2_p) == 0
quietly _probit y
assert e(ll) == e(ll_0) & e(chi2) == 0 & e(r2_p) == 0
* return codes
capture _logit y x1, nosuchoption
if !(_rc == 198) error 9
capture _logit y, noconstant
if !(_rc == 102) error 9
capture _logit y x1 [iw=fw], robust
if !(_rc == 101) error 9
capture _logit y x1 if x1 > 100
if !(_rc == 2000) error 9
quietly _logit y x1 x2
capture _probit
if !(_rc == 301) error 9
capture _logit, nocoef
if !(_rc == 0) error 9
* under by a group whose outcome does not vary is skipped, not an error
generate g = _n > 8
replace y = 0 if g == 0
sort g
capture by g: _logit y x1, nolog nocoef
if !(_rc == 0) error 9
capture by g: _logit
if !(_rc == 190) error 9

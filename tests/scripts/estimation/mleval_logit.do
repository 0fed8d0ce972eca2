* A logit likelihood evaluated with the ml evaluator commands, checked
* against the same sums formed with generate and summarize.
clear
set obs 9
gen x = _n/2 - 1
gen z = mod(_n, 4) - 1.5
gen byte y = mod(_n, 3) == 0 | _n == 4
gen byte touse = _n != 9
gen w = 1 + mod(_n, 2)
global ML_n 2
global ML_samp touse
global ML_x1 x z
global ML_x2 z
global ML_xc2 1
global ML_fp1 1
global ML_lp1 3
global ML_fp2 4
global ML_lp2 4
matrix b = (0.3, -0.25, -0.8, 0.5)
matrix colnames b = x z _cons z

mleval xb = b
gen double chk = 0.3*x - 0.25*z - 0.8
assert reldif(xb, chk) < 1e-15 if touse
assert xb == . if !touse
mleval xb2 = b, eq(2)
assert reldif(xb2, 0.5*z) < 1e-15 if touse

gen double p = 1/(1 + exp(-xb))
gen double lnf = cond(y, ln(p), ln(1 - p))
gen double g = y - p
gen double h = -p*(1 - p)

* Unweighted sums.
mlsum ll = lnf
summarize lnf if touse
if !(reldif(ll, r(sum)) < 1e-13) error 9
mlvecsum ll G = g
gen double gx = g*x
summarize gx if touse
if !(reldif(el(G, 1, 1), r(sum)) < 1e-13) error 9
summarize g if touse
if !(reldif(el(G, 1, 3), r(sum)) < 1e-13) error 9
mlmatsum ll H = h
gen double hxz = h*x*z
summarize hxz if touse
if !(reldif(el(H, 2, 1), r(sum)) < 1e-13 & el(H, 1, 2) == el(H, 2, 1)) error 9
mlmatsum ll H12 = h, eq(1,2)
if !(rowsof(H12) == 3 & colsof(H12) == 1) error 9
if !(reldif(el(H12, 1, 1), el(H, 2, 1)) < 1e-13) error 9

* Weighted sums: w multiplies every contribution.
global ML_w w
mlsum ll = lnf
gen double wlnf = w*lnf
summarize wlnf if touse
if !(reldif(ll, r(sum)) < 1e-13) error 9
mlvecsum ll G = g
gen double wg = w*g
summarize wg if touse
if !(reldif(el(G, 1, 3), r(sum)) < 1e-13) error 9
mlsum ll = lnf, noweight
summarize lnf if touse
if !(reldif(ll, r(sum)) < 1e-13) error 9

* A missing score at a sampled observation marks the results missing.
replace g = . in 3
mlvecsum ll G = g
if !(ll == . & el(G, 1, 1) == .) error 9
summarize wg if touse & _n != 3
if !(reldif(el(G, 1, 3), r(sum)) < 1e-13) error 9

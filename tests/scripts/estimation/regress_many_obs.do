* _regress over enough observations for the residual sum of squares to be
* summed on several threads: against the residuals summed another way, with
* missing values at a part's edge, a range and weights
clear
set obs 700000
generate double x = mod(_n, 7) - 3
generate double z = mod(_n * 13, 11) - 5
generate double y = 1 + x - 0.5 * z + sin(_n)
generate int w = mod(_n, 3) + 1
replace x = . in 262143/262146
program check_rss
    args sample wexp
    _regress y x z `sample' `wexp'
    tempvar e e2
    predict double `e' `sample', residuals
    generate double `e2' = `e'^2
    quietly summarize `e2' `wexp'
    assert reldif(e(rss), r(sum)) < 1e-12
end
check_rss
assert e(N) == 699996
check_rss "in 1000/650000"
assert e(N) == 649001 - 4
check_rss "" "[fweight=w]"
scalar n_w = e(N)
quietly summarize w if !missing(x)
assert n_w == r(sum)

* summarize: r() results checked against figures computed independently with
* python3 (tests/unit/kernel/data/summarize_table.py, cases one_to_ten and script_fweights).
set obs 20
generate double v = _n
summarize v in 1/10
assert r(N) == 10 & r(sum_w) == 10 & r(mean) == 5.5 & r(sum) == 55
assert r(min) == 1 & r(max) == 10
assert reldif(r(sd), 3.0276503540974917) < 1e-15
assert reldif(r(Var), 9.166666666666666) < 1e-15
quietly summarize v in 1/10, detail
assert r(skewness) == 0
assert reldif(r(kurtosis), 1.7757575757575759) < 1e-15
assert r(p1) == 1 & r(p5) == 1 & r(p10) == 1.5 & r(p25) == 3 & r(p50) == 5.5
assert r(p75) == 8 & r(p90) == 9.5 & r(p95) == 10 & r(p99) == 10

* Frequency weights: N is the sum of the weights.
generate double x = _n^2 / 7
generate w = mod(_n, 4) + 1
quietly summarize x [fw=w], detail
assert r(N) == 50 & r(sum_w) == 50
assert reldif(r(mean), 20.142857142857142) < 1e-14
assert reldif(r(Var), 312.99458558933776) < 1e-14
assert reldif(r(skewness), 0.5869649197986145) < 1e-13
assert reldif(r(kurtosis), 2.033116101795079) < 1e-13
assert reldif(r(p1), 0.14285714285714285) < 1e-15
assert reldif(r(p5), 0.5714285714285714) < 1e-15
assert reldif(r(p10), 0.9285714285714286) < 1e-15
assert reldif(r(p25), 5.142857142857143) < 1e-15
assert reldif(r(p50), 15.785714285714285) < 1e-15
assert reldif(r(p75), 32.142857142857146) < 1e-15
assert reldif(r(p90), 48.92857142857143) < 1e-15
assert reldif(r(p95), 51.57142857142857) < 1e-15
assert reldif(r(p99), 57.142857142857146) < 1e-15

* Weight errors and option conflicts.
replace w = -1 in 3
capture summarize x [fw=w]
assert _rc == 402
capture summarize x [aw=w], meanonly
assert _rc == 402
replace w = 1.5 in 3
capture summarize x [fw=w]
assert _rc == 401
capture summarize x [iw=w], detail
assert _rc == 101
capture summarize x, meanonly detail
assert _rc == 198
capture summarize x, separator(x)
assert _rc == 198

* Under quietly nothing shows and r() is set all the same; meanonly too.
quietly summarize x if _n <= 4
assert r(N) == 4 & reldif(r(mean), 30 / 28) < 1e-15
summarize x in 1/2, meanonly
assert r(N) == 2 & r(max) == 4 / 7
* A variable with every value missing.
generate double m = .
summarize m
assert r(N) == 0 & r(sum) == 0 & r(sum_w) == 0

* _qreg's results walk the sample sorted by the dependent variable, equal
* values in observation order. With weights that differ
* within the ties, the quantile and the sum of deviations from it depend on
* that order to the last bit; the sort command, stable, gives the reference.
set obs 3000
generate double x1 = mod(_n * 7, 13) - 6
generate double x2 = mod(_n * 11, 5)
generate double y = round(0.3 * x1 - 0.5 * x2 + 2 * sin(_n * 1.7))
generate double w = 1 + mod(_n * 5, 7)
generate long order = _n
foreach q in 0.25 0.5 0.83 {
    quietly _qreg y x1 x2 [fweight=w], quantile(`q')
    scalar qv = r(q_v)
    scalar rdev = r(sum_rdev)
    scalar sumw = r(sum_w)
    sort y, stable
    * The quantile: the first value at which the share of weight reaches q.
    generate double cw = sum(w)
    quietly count if cw / sumw < `q'
    assert y[r(N) + 1] == qv
    generate double dev = sum(w * (y - qv) * cond(y - qv <= 0, 2 * (`q' - 1), 2 * `q'))
    assert dev[_N] == rdev
    drop cw dev
    sort order
}
* Unweighted, the quantile is the value at position (N + 1) q.
quietly _qreg y x1 x2, quantile(.4)
scalar qv = r(q_v)
sort y, stable
assert y[floor((_N + 1) * 0.4)] == qv

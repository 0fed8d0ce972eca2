* K-means over enough observations to be assigned in parts at once: the
* groups, the refilled empty group and the centres are those of one walk in
* observation order.
* All data lie near the first centre, so the second group is empty after the
* first assignment and takes the first member at the largest distance: two
* members lie at exactly that distance, observation 10 at (0.75, 0.5) and
* observation 130000 at (0.25, 0.5); the first must win, whichever part
* holds the second.
foreach how in means medians {
    clear
    set seed 4321
    set obs 140002
    gen double x1 = 0.4 + 0.2 * runiform()
    gen double x2 = 0.4 + 0.2 * runiform()
    replace x1 = 0.75 in 10
    replace x2 = 0.5 in 10
    replace x1 = 0.25 in 130000
    replace x2 = 0.5 in 130000
    replace x1 = 0.5 in 140001
    replace x2 = 0.5 in 140001
    replace x1 = 100 in 140002
    replace x2 = 100 in 140002
    _cluster x1 x2 if _n <= 140000, kmeans(2) L2 `how' generate(g) iterate(1)
    assert g[10] == 2 & g[130000] == 1
    quietly count if g == 2
    assert r(N) == 1
    assert x1[140002] == 0.75 & x2[140002] == 0.5
}
* Every observation goes to the nearest of three centres (no distance ties in
* these data), as the distances worked out here say.
clear
set seed 9876
set obs 140003
gen double x1 = runiform()
gen double x2 = runiform()
gen double x3 = runiform()
forvalues c = 1/3 {
    local o = 140000 + `c'
    gen double d`c' = (x1 - x1[`o'])^2 + (x2 - x2[`o'])^2 + (x3 - x3[`o'])^2
}
gen byte near = cond(d1 < min(d2, d3), 1, cond(d2 < d3, 2, 3))
_cluster x1-x3 if _n <= 140000, kmeans(3) L2 means generate(g) iterate(1)
quietly count if g != near in 1/140000
assert r(N) == 0
* The means after that pass are those of the groups.
forvalues c = 1/3 {
    forvalues j = 1/3 {
        quietly summarize x`j' if g == `c'
        assert reldif(r(mean), x`j'[140000 + `c']) < 1e-14
    }
}

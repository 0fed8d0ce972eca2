* _svy: means, totals and ratios with their survey variances.
* Expected figures: python3 tests/unit/kernel/estimation/svy_table.py (exact arithmetic).
clear
set obs 12
gen double st = real(word("1 1 1 1 1 1 2 2 2 2 2 2", _n))
gen double p = real(word("1 1 2 2 3 3 4 4 5 5 6 6", _n))
gen double w = real(word("1.5 2 1 .5 2.5 1 3 1 2 1.5 .5 2", _n))
gen double by = real(word("1 2 1 0 2 1 2 1 1 2 1 0", _n))
gen double rate = real(word(".1 .1 .1 .1 .1 .1 .25 .25 .25 .25 .25 .25", _n))
gen double tot = real(word("20 20 20 20 20 20 12 12 12 12 12 12", _n))
gen double x = real(word("2 4 3 7 1 5 6 2.5 8 4 3 1.5", _n))
gen double y = real(word("3.5 1 2.5 4 .5 6 2 1.5 5 3 2 2.5", _n))
gen double z = real(word("1 0 2 1 3 0 4 0 1 2 5 1", _n))
gen double jw = w/4

program define near
    args got want
    if reldif(`got', `want') > 1e-10 {
        di as error "got " %20.0g `got' " want " %20.0g `want'
        error 9
    }
end

* unweighted mean, no design
_svy x
near r(estimate) 3.9166666666666665
near r(Var) 0.4046717171717172
assert r(N) == 12 & r(N_strata) == 1 & r(N_psu) == 12 & r(N_pop) == 12 & r(errcode) == 0

* weighted means, strata, PSUs and sampling rates
_svy x y [pw=w], strata(st) psu(p) fpc(rate) b(B) variance(V)
assert r(N_strata) == 2 & r(N_psu) == 6 & r(N_pop) == 18.5
assert rowsof(V) == 2 & colsof(B) == 2
near B[1,1] 3.891891891891892
near B[1,2] 2.5405405405405403
near V[1,1] 0.4198556313998637
near V[2,1] 0.12521002731355524
near V[2,2] 0.13399615881453086
assert "`: rownames V'" == "r1 r2" & "`: colnames B'" == "c1 c2"

* PSUs without strata: the total is centred, the mean is not
_svy (x) (y) [pw=w], type(total mean) psu(p) variance(V)
near V[1,1] 336
near V[2,1] 2.6807158509861213
near V[2,2] 0.1561245805456415

* population totals as fpc
_svy x [pw=w], type(t) strata(st) psu(p) fpc(tot)
near r(estimate) 72
near r(Var) 225.925

* a ratio: the denominator leaves the estimates
_svy (y x) [pw=w], type(r) strata(st)
assert r(N_psu) == 12
near r(estimate) 0.6527777777777778
near r(Var) 0.016134074693263223

* subpopulations: mean, total and ratio groups with the SRS variance
_svy (x) (y) (z x) [pw=w], type(m t r) by(by) nby(2) strata(st) psu(p) b(B) variance(V) vsrs(S) obs(O) npop(NP)
assert colsof(B) == 6 & r(N_by) == 2
near B[1,1] 4.428571428571429
near B[1,4] 13.75
near B[1,6] 0.6521739130434783
near V[1,1] 1.75676801332778
near V[3,2] -4.28125
near V[6,5] -0.013846241607965867
near S[1,1] 1.4231712165385635
near S[4,3] -32.8125
near S[6,6] 0.03952114366242389
assert S[2,1] == 0
assert O[1,1] == 6 & O[1,2] == 4 & NP[1,1] == 7 & NP[1,2] == 9

* SRS variance within subpopulations
_svy (x) (y) [pw=w], type(t m) by(by) nby(2) strata(st) vsrs(S) srssubpop
near S[1,1] 58.05
near S[3,1] 3.7
near S[4,4] 0.26363168724279834

* one subpopulation: N_sub and N_subpop; by 2 counts as in no subpopulation
gen by1 = by == 1
_svy x [pw=w], by(by1) vsrs(*)
assert r(N_sub) == 6 & r(N_subpop) == 7
assert r(Var_srs) < . & r(Var) < .

* jackknife multipliers
_svy x [pw=jw], strata(st) psu(p) fpc(rate) jknife
near r(estimate) 3.9166666666666665
near r(Var) 19.44375
assert r(N_pop) == 12

* an empty subpopulation and a zero denominator
_svy (x) (y) [pw=w], type(m t) by(by) nby(3) strata(st) b(B) variance(V)
assert r(errcode) == 3 & B[1,3] == 1e99 & B[1,6] == 0 & V[3,3] == 0
gen zero = 0
_svy (x zero) (y) [pw=w], type(r m) b(B) variance(V)
assert r(errcode) == 4 & B[1,1] == 1e99 & V[1,1] == 0
near V[2,2] 0.2503843295504204

* estimates only
_svy (x) (y) [pw=w], type(m t) strata(st) psu(p) novariance variance(V)
assert r(N_psu) == 6 & V[1,1] == 0 & V[2,2] == 0

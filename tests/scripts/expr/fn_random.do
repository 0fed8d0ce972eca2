* Random numbers: the seed and its state text, and the random-variate functions.
set obs 1

* The start-up state is the state of seed 123456789 (no warm-up draws).
local start = c(seed)
set seed 123456789
assert c(seed) == "`start'"
assert c(seed) == "X075bcd151f123bb5159a55e50022865700043e55"
assert runiform() == 588342137/2^32

* Seeds: |n| is the seed, the smallest integer included.
set seed -5
local minus = c(seed)
set seed 5
assert c(seed) == "`minus'"
set seed -2147483648
assert c(seed) == "X9b5b8174c43f462544a474abacbdd93d000431c5"

* Saving c(seed) and setting it back reproduces the draws of every function.
set seed 2024
scalar d0 = runiform()
local s = c(seed)
scalar d1 = runiform()
scalar d2 = rnormal()
scalar d3 = rnormal(5)
scalar d4 = rnormal(5, 2)
scalar d5 = rchi2(3)
scalar d6 = rhypergeometric(100, 30, 20)
scalar d7 = rbeta(2, 5)
scalar d8 = rgamma(0.5, 2)
scalar d9 = rpoisson(40)
scalar d10 = rbinomial(1000, 0.3)
scalar d11 = rnbinomial(2, 0.5)
scalar d12 = rt(4)
set seed `s'
assert runiform() == d1
assert rnormal() == d2
assert rnormal(5) == d3
assert rnormal(5, 2) == d4
assert rchi2(3) == d5
assert rhypergeometric(100, 30, 20) == d6
assert rbeta(2, 5) == d7
assert rgamma(0.5, 2) == d8
assert rpoisson(40) == d9
assert rbinomial(1000, 0.3) == d10
assert rnbinomial(2, 0.5) == d11
assert rt(4) == d12
assert d1 != d0

* Malformed state texts are refused with 198 and leave the state as it was.
set seed 77
local s = c(seed)
assert "`s'" == "Xfe4c9291c43f462544a474abacbdd93d00040d35"
foreach bad in Xfe4c9291c43f462544a474abacbdd93d00040D35 Xfe4c9291c43f462544a474abacbdd93d00040d36 ///
        Xfe4c9291c43f462544a474abacbdd93d00000d31 Xfe4c9291c43f462544a474abacbdd93d00050d36 ///
        Xfe4c9291c43f462544a474abacbdd93d00040d3 Xfe4c9291c43f462544a474abacbdd93d00040d355 ///
        Xfe4c9291c43f462544a474abacbdg3d00040d35 X {
    capture set seed `bad'
    assert _rc == 198
    assert c(seed) == "`s'"
}

* The older 37-character form is accepted and sets the generator of 11.1.
set seed Xfe4c9291c43f462544a474abacbdd93d3f09
assert c(version_rng) == 11.1
assert c(seed) == "Xfe4c9291c43f462544a474abacbdd93d00010d32"
set seed 77
assert c(version_rng) == 12.1
version 12.0: set seed 77
assert c(version_rng) == 12
assert c(seed) != "`s'"

* Distributions: means and variances over many draws, generous bounds.
set seed 31415
set obs 50000
generate double n1 = rnormal()
generate double n2 = rnormal(5)
generate double n3 = rnormal(-3, 2)
generate double u = runiform()
generate double c = rchi2(4)
generate double h = rhypergeometric(50, 20, 10)
generate double b = rbeta(2, 3)
generate double g = rgamma(3, 2)
generate double p = rpoisson(7)
generate double bi = rbinomial(20, 0.25)
generate double nb = rnbinomial(3, 0.4)
generate double t = rt(10)
foreach spec in "n1 0 1" "n2 5 1" "n3 -3 4" "u 0.5 0.0833333333" "c 4 8" "h 4 1.959183673" ///
        "b 0.4 0.04" "g 6 12" "p 7 7" "bi 5 3.75" "nb 4.5 11.25" "t 0 1.25" {
    tokenize `spec'
    generate double m1 = sum(`1')
    generate double m2 = sum((`1' - `2')^2)
    local mean = m1[_N]/_N
    local var = m2[_N]/_N
    assert abs(`mean' - `2') < 6*sqrt(`3'/_N)
    assert abs(`var'/`3' - 1) < 0.05
    drop m1 m2
}
assert u >= 0 & u < 1
assert h == floor(h) & h >= 0 & h <= 10
assert bi == floor(bi) & bi >= 0 & bi <= 20
assert p == floor(p) & nb == floor(nb) & p >= 0 & nb >= 0
assert b > 0 & b < 1 & g > 0 & c > 0

* Parameters outside the domain give missing values.
assert rnormal(0, -1) == .
assert rgamma(0.00001, 1) == .
assert rbeta(0.5, 0.1) == .
assert rt(0.5) == .
assert rpoisson(0) == .
assert rbinomial(10, 0) == .
assert rnbinomial(0.05, 0.5) == .
assert rhypergeometric(10, 10, 3) == .
assert rchi2(-1) == .
assert rnormal(5, 0) == 5

* Numeric expression functions and the normal and log-gamma kernels as the
* language sees them; every line checks itself.
set obs 10

* Rounding, sign and modulus, with the missing-value rules.
assert floor(-2.5) == -3 & ceil(-2.5) == -2 & int(-2.5) == -2
assert floor(.b) == .b & int(.a) == .a
assert abs(.b) == . & abs(-4) == 4 & sign(-3) == -1 & sign(.a) == .
assert mod(-1, 3) == 2 & mod(5, 0) == . & mod(5, -2) == .
assert round(2.5) == 3 & round(-2.5) == -2 & round(17, 5) == 15 & round(.a) == .a
assert reldif(.a, .a) == 0 & reldif(3, 1) == 1
assert clip(5, 7, 3) == . & clip(5, ., 3) == 3 & chop(2.0000001, 1e-6) == 2

* Powers beyond the products of small whole exponents are the rounded
* power: exact where the result is a double, the same as sqrt() for a half,
* with "." above e^709 and 0 below e^-709.
assert 2^249 == 1.0x+f9 & 2^-1000 == 1.0x-3e8 & (-2)^65 == -1.0x+41
assert 2^0.5 == sqrt(2) & 10^100 == 1e100 & 10^-100 == 1e-100
assert 2^1023.5 == . & 2^-1030 == 0 & (-8)^(1/3) == .
* Negative whole exponents: the reciprocal of the product.
assert 10^-2 == 0.01 & 10^-3 == 0.001 & 10^-22 == 1e-22 & 2^-3 == 0.125 & 3^-1 == 1/3
assert (-2)^-3 == -0.125 & (1e-200)^-2 == . & (1e200)^-2 == 0

* Lists and ranges.
assert recode(3, 1, 5, 2) == . & recode(7, 1, 5) == 5
assert irecode(7, 1, 5) == 2 & irecode(1, 1, 5) == 0
assert max(., 3, .a, 2) == 3 & max(., .a) == . & min(4, ., -1) == -1
assert inlist(.a, .a) & !inlist(4, 1, 2, 3) & inrange(5, ., .) & !inrange(5, ., 4)
assert autocode(1, 4, 0, 8) == 2 & autocode(99, 4, 0, 8) == 8

* group(3) over ten observations: 1 1 1 1 2 2 2 3 3 3.
assert group(3) == cond(_n <= 4, 1, cond(_n <= 7, 2, 3))
assert group(2) == cond(_n <= 3, 1, 2) in 1/5
assert recode(_n, 2, 4, 8) == cond(_n <= 2, 2, cond(_n <= 4, 4, 8))

* comb() and lnfactorial().
assert comb(5, 2) == 10 & comb(5.000001, 2) == 10 & comb(5.5, 2) == .
assert comb(2000, 1000) == . & comb(1000, 500) < .
assert lnfactorial(0) == 0 & lnfactorial(1) == 0 & lnfactorial(2.5) == .
assert reldif(lnfactorial(167), 691.1834011144107) < 1e-14

* The normal and log-gamma kernels (figures from python3's math module and mpmath).
assert lngamma(1) == 0 & lngamma(2) == 0 & lngamma(-40) == . & lngamma(0) == .
assert reldif(lngamma(-0.5), 1.265512123484645) < 1e-14
assert normal(0) == 0.5 & normal(8.572) == 1 & normal(-37.52) == 0
assert reldif(invnormal(0.975), 1.959963984540054) < 1e-15
assert invnormal(0) == . & invnormal(1) == .
assert abs(lnnormal(-40) + 804.6084420137538) < 1e-9 & lnnormal(40) == 0
assert normalden(40) == 0 & normalden(1, 0) == . & normalden(., 1) == .
assert reldif(normalden(1, 2), normalden(1) / 2) < 1e-15
assert reldif(normalden(3, 1, 2), normalden(1) / 2) < 1e-15
assert abs(lnnormalden(0) + 0.9189385332046728) < 1e-15

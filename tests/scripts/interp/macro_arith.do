* The =exp form of local evaluates each text afresh: a loop that makes
* texts of the same form with other numbers gets each text's own value.
clear
set obs 1
scalar sc = 0
forvalues i = 1/40 {
    local a = `i' + `i'
    assert `a' == 2 * `i'
    local b = `i' + 1
    assert `b' == `i' + 1
    local c = -`i' * 2 ^ 3
    assert `c' == -8 * `i'
    local d = (`i' - 0.5) / 4 > 3
    assert `d' == (`i' > 12.5)
    local e = `i'e2 + .25
    assert `e' == 100 * `i' + 0.25
    local f = `i' >= 20 & !(`i' == 30) | `i' == 1
    assert `f' == ((`i' >= 20 & `i' != 30) | `i' == 1)
    * a scalar is read at each evaluation, never kept from an earlier text
    scalar sc = `i'
    local g = sc + 1
    assert `g' == `i' + 1
    local h = "`i'" + "x"
    assert "`h'" == "`i'x"
}
local s = 0
forvalues i = 1/1000 {
    local s = `s' + 0.5
}
assert `s' == 500
local big = 123456789 * 1000
assert "`big'" == "123456789000"
local neg = 3 - 5
assert `neg' == -2
capture local bad = 3 +
assert _rc == 198
local bad2 = 4 / 0
assert "`bad2'" == "."

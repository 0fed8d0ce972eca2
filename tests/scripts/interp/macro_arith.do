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
* Texts of numbers and scalar names: a scalar's value is read at each pass,
* and a name that a variable or matrix takes (now or later) is that one.
scalar sv = 0
forvalues i = 1/30 {
    scalar sv = sv + 1
    local m = sv * 2
    assert `m' == 2 * `i'
}
assert scalar(sv) == 30
clear
set obs 3
generate keep = 1
scalar sv = .
scalar sv = sv + 1
assert scalar(sv) == .
scalar sv = .b
scalar sw = sv
assert scalar(sw) == .b
scalar sv = 2
forvalues k = 1/2 {
    * the first pass compiles, the second reuses: both see the variable
    scalar sv = 2
    generate sv = 10 * _n
    scalar sv = sv + 1
    assert scalar(sv) == 11
    drop sv
    scalar sv = sv + 1
    assert scalar(sv) == 12
    * a variable that sv abbreviates
    generate svx = 7
    scalar sv = sv + 1
    assert scalar(sv) == 8
    set varabbrev off
    scalar sv = sv + 1
    assert scalar(sv) == 9
    set varabbrev on
    drop svx
    matrix sv = (5)
    capture scalar sv = sv + 1
    assert _rc == 509
    matrix drop sv
    scalar sv = "a"
    capture scalar sv = sv + 1
    assert _rc == 109
}

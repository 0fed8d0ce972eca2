* The values that planned loop lines work out and the texts they store:
* `local name = exp` results of every kind written as the general road
* writes them, and `scalar name = exp` names that variables of the data
* take or abbreviate, found among other variables. The plan differential
* test runs this file with the line plans and without them; the texts
* asserted here are those the general road writes.

* Sums, quotients, products and negatives of integers, large and small
* numbers, fractions to 17 digits, the smallest and an out-of-range
* number, and a quotient by zero.
local pairs 1 2 3 7 1 3 2 3 10 3 1e20 3 1e-20 3 123456789 10 999999999 1 ///
    0.1 0.2 5e-324 1 1.7976931348623157e308 10 4 0.5 7 0
local seen
forvalues i = 1/14 {
    local j = 2 * `i' - 1
    local a : word `j' of `pairs'
    local k = `j' + 1
    local b : word `k' of `pairs'
    local r = `a' + `b'
    local seen `seen' `r'
    local r = `a' / `b'
    local seen `seen' `r'
    local r = `a' * `b' - 0.5
    local seen `seen' `r'
    local r = 0 - `a' * `b'
    local seen `seen' `r'
}
local want 3 .5 1.5 -2 10 .4285714285714285 20.5 -21 4 .3333333333333333 2.5 -3
local want `want' 5 .6666666666666666 5.5 -6 13 3.333333333333333 29.5 -30
local want `want' 1.00000000000e+20 3.33333333333e+19 3.00000000000e+20
local want `want' -3.00000000000e+20 3 3.33333333333e-21 -.5 -3.00000000000e-20
local want `want' 123456799 12345678.9 1234567889.5 -1234567890
local want `want' 1000000000 999999999 999999998.5 -999999999 .3 .5 -.48 -.02
local want `want' 1 4.9406564584e-324 -.5 -4.9406564584e-324 . . . . 4.5 8 1.5 -2
local want `want' 7 . -.5 0
assert "`seen'" == "`want'"

* A counter's digits carried over a run of nines and past 10^9, where a
* counter's text is formatted again; a counter from a negative number and
* one that falls back to a fraction.
local c 99999990
forvalues i = 1/20 {
    local c = `c' + 1
}
assert "`c'" == "100000010"
local c 999999990
forvalues i = 1/20 {
    local c = `c' + 1
}
assert "`c'" == "1000000010"
local c = -3
local seen
forvalues i = 1/5 {
    local c = 0 - (0 - `c' - 1)
    local seen `seen' `c'
}
assert "`seen'" == "-2 -1 0 1 2"
local c 8
local seen
forvalues i = 1/3 {
    local c = `c' + 1
    if `i' == 2 local c 9.5
    local seen `seen' `c'
}
assert "`seen'" == "9 9.5 10.5"

* The variable check of a scalar line among other variables: a variable
* of the same first letter that the name does not abbreviate, the one it
* abbreviates after others, the exact name with abbreviations off beside a
* longer one, and a variable of the name renamed away.
clear
set obs 2
generate a1 = 1
generate rb = 2
scalar ra = 10
local seen
forvalues i = 1/7 {
    if `i' == 2 generate rate = 40
    if `i' == 3 set varabbrev off
    if `i' == 4 generate ra = 7
    if `i' == 5 rename ra rx
    if `i' == 6 set varabbrev on
    if `i' == 7 drop rate rx
    capture scalar t = ra + 1
    local seen `seen' `=_rc' `=scalar(t)'
}
assert "`seen'" == "0 11 0 41 0 11 0 8 0 11 0 41 0 11"
scalar drop _all

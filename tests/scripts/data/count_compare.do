* count if VAR op CONSTANT over a byte, int or long variable is counted from
* the stored integers; it must count what the general road counts. A term
* ("a" == "a") makes a condition run one observation at a time. The data span
* several segments of the store (the wide string) and are large enough to be
* split between threads; they hold the extremes each type stores, "." and
* extended missing codes.
clear
set obs 200000
generate long id = _n
generate byte b = mod(_n * 7, 201) - 100
replace b = . if mod(_n, 97) == 0
replace b = .a if mod(_n, 101) == 0
replace b = .z if mod(_n, 103) == 0
replace b = 100 in 3
replace b = -127 in 4
generate int g = mod(_n * 7919, 1000)
replace g = . if mod(_n, 89) == 0
replace g = .c if mod(_n, 83) == 0
replace g = .z if mod(_n, 79) == 0
replace g = 32740 in 5
replace g = -32767 in 6
generate long l = mod(_n * 104729, 2000001) - 1000000
replace l = . if mod(_n, 91) == 0
replace l = .b if mod(_n, 87) == 0
replace l = 2147483620 in 7
replace l = -2147483647 in 8
generate str244 pad = "p"
local one ("a" == "a")

* Known counts, worked out with numpy from the same formulas.
foreach c in "g == 7 193" "g < 500 96441" "b == 0 966" "b < 0 96557" "l > 0 102248" ///
    "l <= -999990 2" "g == 32740 1" "g <= -32767 1" "b == -127 1" "l == 2147483620 1" {
    local n : word 4 of `c'
    local c : subinstr local c " `n'" ""
    quietly count if `c'
    assert r(N) == `n'
}
local n7 = 193

* Every operator, the variable on either side, constants inside, between and
* outside the stored values, folded constant parts, missing constants, and
* observations in ranges of one, two and many. The term's product with 1
* keeps the comparison on the blocks' general road; over the first 3,000
* observations it is also run one observation at a time.
foreach v in b g l {
    foreach k in 0 -0 7 7.5 -3 100 -127 32740 1e300 -1e300 2147483620 "-(2^31)" ///
        "mod(5, 100) + 1" . .a .z {
        foreach op in "==" "!=" "<" "<=" ">" ">=" {
            quietly count if `v' `op' `k'
            local n1 = r(N)
            quietly count if (`v' `op' `k') * 1
            assert r(N) == `n1'
            quietly count if `k' `op' `v'
            local n1 = r(N)
            quietly count if (`k' `op' `v') * 1
            assert r(N) == `n1'
            quietly count if `v' `op' `k' in 12345/198765
            local n1 = r(N)
            quietly count if (`v' `op' `k') * 1 in 12345/198765
            assert r(N) == `n1'
            quietly count if `k' `op' `v' in 1/3000
            local n1 = r(N)
            quietly count if (`k' `op' `v') & `one' in 1/3000
            assert r(N) == `n1'
        }
    }
}
foreach r in "5/5" "8/9" "1/1" "199999/200000" {
    foreach c in "l == -2147483647" "l > 0" "g != ." "b < .z" {
        quietly count if `c' in `r'
        local n1 = r(N)
        quietly count if (`c') & `one' in `r'
        assert r(N) == `n1'
    }
}

* Before version 8 every missing value compares as ".".
foreach c in "g == ." "g > ." "g >= ." "g < .c" "b <= .a" "l != ." ". == l" {
    version 7: quietly count if `c'
    local n1 = r(N)
    version 7: quietly count if (`c') * 1
    assert r(N) == `n1'
}
version 7: quietly count if g == .
local n1 = r(N)
quietly count if g >= .
assert r(N) == `n1'

* The displayed count, r(N) and by groups.
count if g == 7
assert r(N) == `n7'
generate byte grp = mod(_n, 3)
sort grp id
by grp: count if g < 500
foreach k in 0 1 2 {
    quietly count if g < 500 & grp == `k'
    local n`k' = r(N)
}
quietly by grp: count if g < 500
assert r(N) == `n2'
quietly count if g < 500
assert r(N) == `n0' + `n1' + `n2'

* The same comparisons on float and double variables, and string variables
* compared with a string, keep the general road; mixed types are refused.
generate float f = g
generate double d = l
foreach c in "f == 7" "d > 0" "f >= ." {
    quietly count if `c'
    local n1 = r(N)
    quietly count if (`c') & `one'
    assert r(N) == `n1'
}
quietly count if pad == "p"
assert r(N) == 200000
capture count if g == "a"
assert _rc == 109
capture count if pad == 7
assert _rc == 109

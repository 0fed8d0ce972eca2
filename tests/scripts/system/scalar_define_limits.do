* scalar and return scalar refuse weights as the standard parser does
* (101, like if and in), and a string scalar keeps at most 243 bytes.
clear
set obs 3
gen v = _n*10
capture scalar w = v [fw=v]
assert _rc == 101
capture scalar w = v [weight = v]
assert _rc == 101
capture scalar w = v if v > 1
assert _rc == 101
scalar s2 = v[2]
assert s2 == 20
scalar eq = v[1] == 10
assert eq == 1
program define pw, rclass
    return scalar x = v [aw=v]
end
capture pw
assert _rc == 101
local l : di _dup(300) "x"
scalar ls = "`l'"
assert length(ls) == 243
local k : di _dup(243) "x"
scalar k2 = "`k'" + "a"
assert length(k2) == 243
assert k2 == "`k'"
scalar k3 = "abc"
assert k3 == "abc"

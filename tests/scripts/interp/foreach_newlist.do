* foreach ... of newlist reads its list as a new-variable list of any command:
* storage types, typed groups and numbered ranges give the names; _all, _skip
* and names in use are refused; the variables the reading makes are gone
* again when the body runs, so the body can make them itself.
clear
set obs 2
gen a = 1
local n 0
foreach c in "x1-x3|x1 x2 x3" "double (x y) z|x y z" "x01-x03 w:lab|x01 x2 x3 w" ///
    "str5 s byte b|s b" {
    gettoken list want : c, parse("|")
    local want = substr("`want'", 2, .)
    local got
    foreach v of newlist `list' {
        local got `got' `v'
        gen `v' = 2
    }
    if ("`got'" != "`want'") {
        display "`list': got [`got'] want [`want']"
        error 9
    }
    drop `want'
    assert c(k) == 1
    local ++n
}
assert `n' == 4
* A refused list fails at the loop's header, which ends the program.
program nl
    foreach v of newlist `0' {
        display "ran for `v'"
    }
end
foreach c in "101 _all" "101 _skip" "110 a" "110 x y x" "198 x3-x1" "198 x1-y3" ///
    "198 x1 -" "198 1x" "198 (x y)" "101 double (x int y)" {
    gettoken want list : c
    capture nl `list'
    if (_rc != `want') {
        display "`list': rc " _rc ", want `want'"
        error 9
    }
    assert c(k) == 1
}

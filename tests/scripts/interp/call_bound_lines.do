* A program called again and again reads its lines by their index, with
* their plans, as a loop's block does: blank and comment lines before them,
* a line that fails on one call only, exit before the last line, a caller's
* local changed by another command between calls; and a local defined from
* its own value keeps the number it wrote only while its text is that one.
clear
set obs 1
program define acc
    * a comment before the first line

    c_local s = `1' + `2'
    if `1' == 3 exit
    c_local t `1'
end
local t 0
forvalues i = 1/5 {
    acc `i' 10
    assert `s' == `i' + 10
    if `i' != 3 assert `t' == `i'
    else assert `t' == 2
}
program define picky
    confirm integer number `1'
    c_local u `1'
end
local u 0
forvalues i = 1/5 {
    local a = cond(`i' == 3, "x", "`i'")
    capture picky `a'
    if `i' == 3 {
        assert _rc == 7
        assert `u' == 2
    }
    else {
        assert _rc == 0
        assert `u' == `i'
    }
}

* The loop local rewritten in place on every pass, and the same local
* defined from its own value in the block.
forvalues s = 1/4 {
    local s = `s' + 10
    assert `s' == 10 + real(substr("`s'", 2, 1))
}
local s = 0
forvalues i = 1/6 {
    local s = `s' + 1
    if `i' == 2 local s 40
    if `i' == 4 local s = 1e9 - 2
}
assert "`s'" == "1000000000"
local s 7
forvalues i = 1/3 {
    local s = `s' * 2 + 1
}
assert `s' == 63
forvalues i = 1/3 {
    local s = `s' - 70
}
assert "`s'" == "-147"
local s = 2.5
forvalues i = 1/2 {
    local s = `s' + 1
}
assert `s' == 4.5

* A program's `c_local' copy line sets its caller's local on every call:
* callers at two levels in turn, the caller's local dropped, redefined by
* another command or made longer between calls.
program define put
    c_local w `1'
end
program define twice
    put in`1'
    local seen `w'
    put `1'`1'
    c_local got `seen' `w'
end
local seen
forvalues i = 1/3 {
    put `i'
    local seen `seen' `w'
    twice `i'
    local seen `seen' [`got'] `w'
    if `i' == 1 local w
    if `i' == 2 local w = 12345678901
}
assert "`seen'" == "1 [in1 11] 1 2 [in2 22] 2 3 [in3 33] 3"
local w
forvalues i = 1/3 {
    put `i'`i'`i'`i'`i'`i'`i'`i'`i'`i'`i'`i'`i'`i'`i'`i'`i'`i'`i'`i'
    assert length("`w'") == 20
    assert substr("`w'", 20, 1) == "`i'"
}

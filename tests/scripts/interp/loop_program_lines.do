* Program calls and lines of plain local references that a loop runs again
* and again give on every pass what the same lines give read in full (under
* quietly, or with a global that expansion alone can read): values that
* expansion must expand further, values of every length, programs
* redefined, dropped and called by abbreviation between passes.
clear
set obs 1
global G gee
local plain abc
local gref x\$G
local qref \`plain'
local bs a\b
local empty

* Copies of references whose values hold `$', backquotes and backslashes.
assert "`gref'" == "xgee" & "`qref'" == "abc"
foreach v in plain gref qref bs empty {
    forvalues i = 1/3 {
        local a `v' `i' ``v'' end
        quietly local b `v' `i' ``v'' end
        assert `"`a'"' == `"`b'"'
        local c ``v''
        quietly local d ``v''
        assert `"`c'"' == `"`d'"'
    }
}
forvalues i = 1/3 {
    local e `gref'`i'
    assert "`e'" == "xgee`i'"
    local f `qref'
    assert "`f'" == "abc"
    local h `bs'
    assert "`h'" == "a\b"
}

* A value that puts a reference in place of the word, and one that holds a
* reference of its own.
local w `"`plain'"'
local r
forvalues i = 1/3 {
    local r `r'`w'
}
assert "`r'" == "abcabcabc"

* Long values: each pass doubles the value, up to 65,536 characters.
local s x
forvalues i = 1/16 {
    local s `s'`s'
    quietly local q `s'
    assert `"`q'"' == `"`s'"'
}
local n : length local s
assert `n' == 65536

* Program calls: arguments from references, the program redefined and
* dropped between passes, recursion, a caller that goes on reading its own
* lines after each call.
program define bump
    c_local s `1'
end
forvalues i = 1/100 {
    bump `i'
}
assert `s' == 100
program define twice
    args n
    c_local t = `n' * 2
end
forvalues i = 1/6 {
    if `i' == 4 quietly do redefine.do
    bump `i'
    twice `s'
}
assert `s' == 1006 & `t' == 2012
program define down
    args n
    if `n' > 0 {
        down `=`n' - 1'
        local back `r'
        c_local r `back' `n'
    }
    else c_local r 0
end
forvalues i = 1/3 {
    down `i'
}
assert "`r'" == "0 1 2 3"
forvalues i = 1/3 {
    capture bump `i'
    if `i' == 2 program drop bump
    if `i' < 3 assert _rc == 0
    else assert _rc == 199
}

* A program whose name a built-in command abbreviation also takes: the
* built-in runs, before and after the program exists.
forvalues i = 1/2 {
    capture noisily su
    assert _rc == 0
    if `i' == 1 quietly do define_su.do
}
program drop su

* A program that ran and ended is no longer running: it can be dropped and
* defined again after each call.
program define inner
    c_local got `1'
end
program define outer
    inner `1'
    inner `1'`1'
    c_local got `got'
end
forvalues i = 1/4 {
    outer `i'
    assert "`got'" == "`i'`i'"
    quietly do define_inner.do
}

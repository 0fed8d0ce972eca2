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

* Copies into locals whose expanded text is quoted, an expression, an
* extended function, blanks, or nothing; abbreviated, with text after a
* quoted value, and into the caller's locals.
local dq = char(34) + "x y" + char(34)
local eq "=1+2"
local col ": word 2 of a b c"
local tb "x  "
local em
foreach v in plain dq eq col tb em gref {
    forvalues i = 1/3 {
        local a `v' ``v''
        quietly local b `v' ``v''
        assert `"`a'"' == `"`b'"'
        local a ``v''
        quietly local b ``v''
        assert `"`a'"' == `"`b'"'
        capture loc a ``v'' `i'
        local r1 = _rc
        capture quietly loc b ``v'' `i'
        assert _rc == `r1'
        if _rc == 0 assert `"`a'"' == `"`b'"'
        capture c_local z ``v''
        local r1 = _rc
        capture quietly c_local z ``v''
        assert _rc == `r1'
    }
}
forvalues i = 1/3 {
    local a `plain'
    quietly local b `plain'
    assert `"`a'"' == `"`b'"'
    capture local a `plain' `i'
    local r1 = _rc
    capture quietly local b `plain' `i'
    assert _rc == `r1'
    if _rc == 0 assert `"`a'"' == `"`b'"'
    local a `dq'
    quietly local b `dq'
    assert `"`a'"' == `"`b'"'
    capture local a `dq' `i'
    local r1 = _rc
    capture quietly local b `dq' `i'
    assert _rc == `r1'
    if _rc == 0 assert `"`a'"' == `"`b'"'
    local a `eq'
    quietly local b `eq'
    assert `"`a'"' == `"`b'"'
    capture local a `eq' `i'
    local r1 = _rc
    capture quietly local b `eq' `i'
    assert _rc == `r1'
    if _rc == 0 assert `"`a'"' == `"`b'"'
    local a `col'
    quietly local b `col'
    assert `"`a'"' == `"`b'"'
    capture local a `col' `i'
    local r1 = _rc
    capture quietly local b `col' `i'
    assert _rc == `r1'
    if _rc == 0 assert `"`a'"' == `"`b'"'
    local a `tb'
    quietly local b `tb'
    assert `"`a'"' == `"`b'"'
    capture local a `tb' `i'
    local r1 = _rc
    capture quietly local b `tb' `i'
    assert _rc == `r1'
    if _rc == 0 assert `"`a'"' == `"`b'"'
    local a `em'
    quietly local b `em'
    assert `"`a'"' == `"`b'"'
    capture local a `em' `i'
    local r1 = _rc
    capture quietly local b `em' `i'
    assert _rc == `r1'
    if _rc == 0 assert `"`a'"' == `"`b'"'
    local a `gref'
    quietly local b `gref'
    assert `"`a'"' == `"`b'"'
    capture local a `gref' `i'
    local r1 = _rc
    capture quietly local b `gref' `i'
    assert _rc == `r1'
    if _rc == 0 assert `"`a'"' == `"`b'"'
    local a `qref'
    quietly local b `qref'
    assert `"`a'"' == `"`b'"'
    capture local a `qref' `i'
    local r1 = _rc
    capture quietly local b `qref' `i'
    assert _rc == `r1'
    if _rc == 0 assert `"`a'"' == `"`b'"'
    local a `bs'
    quietly local b `bs'
    assert `"`a'"' == `"`b'"'
    capture local a `bs' `i'
    local r1 = _rc
    capture quietly local b `bs' `i'
    assert _rc == `r1'
    if _rc == 0 assert `"`a'"' == `"`b'"'
}
local a `eq'
assert `a' == 3
local a `col'
assert "`a'" == "b"
local a `dq'
assert "`a'" == "x y"
local a `tb'
assert "`a'" == "x"
local a `em'
assert "`a'" == ""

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

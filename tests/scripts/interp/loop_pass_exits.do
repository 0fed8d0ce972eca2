* A loop whose body lines all run by their plans runs each pass as one
* step; every way out of such a pass in its middle goes on from that line as
* the line-by-line road does. The plan differential test runs this file
* with the line plans and without them, and the checks hold on both roads.

* An error without capture, inside a program called with capture: the pass
* stops at the failing line, and so does the loop and the program.
program define failing
    scalar s = 0
    forvalues i = 1/6 {
        scalar s = s + 1
        if `i' == 4 scalar s = nosuch + 1
        scalar s = s + 10
    }
end
capture noisily failing
assert _rc == 111
assert scalar(s) == 3 * 11 + 1

* An error with capture in the middle of a pass: the pass goes on.
scalar s = 0
local codes
forvalues i = 1/5 {
    scalar s = s + 1
    if `i' == 2 scalar s = "text"
    capture scalar s = s + 1
    local codes `codes' `=_rc'
    if `i' == 2 scalar s = 100
}
assert "`codes'" == "0 109 0 0 0"
assert scalar(s) == 100 + 3 * 2

* continue and continue, break in the middle of passes.
local n = 0
forvalues i = 1/8 {
    local n = `n' + 1
    if mod(`i', 3) == 0 continue
    local n = `n' + 10
    if `i' == 7 continue, break
    local n = `n' + 100
}
* Passes 1, 2, 4, 5 run whole (111 each), 3 and 6 add 1, 7 adds 11.
assert `n' == 4 * 111 + 2 + 11
assert "`i'" == ""

* A line without a plan (longer than any line given one) in the middle of
* the body, and a local whose value stops being one number mid-loop.
local t = 0
local seen
forvalues i = 1/5 {
    local t = `t' + 1
    local seen `seen' `t'                                                                                                                                                                                                      
    if `i' == 3 local t 2+3
}
assert "`seen'" == "1 2 3 6 7"
assert `t' == 7

* The plans stop standing in the middle of the loop: a program called, a
* program dropped, the version changed and given back.
program define pass_helper
    scalar s = s + 1000
end
program define pass_other
    display "not run"
end
scalar s = 0
forvalues i = 1/6 {
    scalar s = s + 1
    if `i' == 3 pass_helper
    if `i' == 4 program drop pass_other
    if `i' == 5 version 11
    scalar s = s + 1
    if `i' == 5 version 12
}
assert scalar(s) == 12 + 1000
capture program list pass_other
assert _rc == 111

* trace and rmsg turned on and off inside the body.
scalar s = 0
forvalues i = 1/4 {
    scalar s = s + 1
    if `i' == 2 set trace on
    scalar s = s + 1
    if `i' == 3 set trace off
}
assert scalar(s) == 8
forvalues i = 1/3 {
    scalar s = s + 1
    if `i' == 2 set rmsg on
    scalar s = s + 1
    if `i' == 3 set rmsg off
}
assert scalar(s) == 14

* Nested loops: the inner loop's passes run as one step, the outer loop's
* lines around it by the line-by-line road; and a foreach loop.
local n = 0
forvalues i = 1/4 {
    local n = `n' + 1
    forvalues j = 1/5 {
        local n = `n' + 10
        scalar s = s + 1
    }
    local n = `n' + 100
}
assert `n' == 4 * 151
assert scalar(s) == 14 + 20
local m = 0
foreach w in a b c d e {
    local m = `m' + 1
    local last `w'
    if "`w'" == "c" continue
    local m = `m' + 10
}
assert `m' == 5 + 4 * 10
assert "`last'" == "e"

* An error in the last line of the body, and in the first.
capture noisily {
    forvalues i = 1/3 {
        scalar s = s + 1
        if `i' == 2 error 198
    }
}
assert _rc == 198
assert scalar(s) == 34 + 2
capture noisily {
    forvalues i = 1/3 {
        if `i' == 3 error 459
        local k = `i' * 2
    }
}
assert _rc == 459
assert `k' == 4

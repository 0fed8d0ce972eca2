* The rules a loop body's lines keep when they run again by their index,
* each broken on purpose in one pass; the plan differential test runs this
* file with the plans and without them.
clear
set obs 1

* An error on the third line of a body under capture ends the loop there,
* names its cause and leaves what the first two lines did.
local s 0
capture noisily forvalues i = 1/3 {
    local s = `s' + 1
    local s = `s' + 1
    local s = `s' + nosuch
    local s = `s' + 100
}
assert _rc == 111 & `s' == 2

* A value that stops being one plain number in the middle of the loop: the
* line then reads its own text again, expanded as written.
local v 0
local out
forvalues i = 1/5 {
    local v = `v' + 1
    local out `out' `v'
    if `i' == 2 local v 1+1
    if `i' == 3 local v -7
}
assert "`out'" == "1 2 3 -6 -5"

* continue in a loop inside a loop skips the rest of the inner pass only;
* the outer loop's own continue skips the rest of its pass.
local seen
forvalues i = 1/3 {
    forvalues j = 1/3 {
        if `j' == 2 continue
        local seen `seen' `i'`j'
    }
    if `i' == 2 continue
    local seen `seen' e`i'
}
assert "`seen'" == "11 13 e1 21 23 31 33 e3"

* A body that changes its loop local: the next pass sets it afresh.
local k 0
forvalues i = 1/5 {
    local k = `k' + `i'
    local i = `i' + 10
    local k = `k' + `i'
}
assert `k' == 80
assert "`i'" == ""

* The version changed at the end of one pass holds for the next pass's
* first line: below 2.2 a value is written in the shorter form.
local r
forvalues i = 1/3 {
    local q = `i' / 7
    local r `r' `q'
    version 10
    if `i' == 1 version 2
}
display "`r'"
assert "`r'" == ".1428571428571428 .28571429 .4285714285714285"

* exit in a program's loop ends the program at once.
program define leave_early
    forvalues i = 1/5 {
        local n = `i' + 0
        c_local last `n'
        if `i' == 3 exit
        c_local after `n'
    }
    c_local after none
end
leave_early
assert `last' == 3 & `after' == 2

* Loops whose planned lines meet what could change their meaning from one
* pass to the next; the plan differential test runs this file with the plans
* and without them, and the checks here hold on both roads.
clear
set obs 3
generate x = _n

* A program named as a built-in's abbreviation, defined and dropped inside
* the loop, and an ado-file written, run, dropped and written again.
tempname f
file open `f' using plsu.do, write replace text
file write `f' "program define su" _n "    c_local mine yes" _n "end" _n
file close `f'
forvalues i = 1/4 {
    if `i' == 2 run plsu.do
    if `i' == 3 program drop su
    local mine
    su x, meanonly
    local mean`i' = r(mean)`mine'
    file open `f' using plcmd.ado, write replace text
    file write `f' "program define plcmd" _n "    c_local ran `i'" _n "end" _n
    file close `f'
    plcmd
    local ran`i' `ran'
    program drop plcmd
}
assert `mean1' == 2 & `mean2' == 2 & `mean4' == 2
assert "`ran1'`ran2'`ran3'`ran4'" == "1234"

* trace switched on and off inside the body: the traced passes show their
* lines, the others run as before.
local t 0
forvalues i = 1/4 {
    if `i' == 2 set trace on
    local t = `t' + `i'
    display "pass `i'"
    if `i' == 3 set trace off
}
assert `t' == 10

* version changed in the body: the same line reads under each version, and
* below 2.2 a value is kept with fewer digits.
local s 0
forvalues i = 1/4 {
    version `=cond(mod(`i', 2), 12, 2.1)'
    local v`i' = c(version)
    local r = `s' / 3 + 1 / 3
    local r`i' `r'
    local s = `s' + 1
}
version 12
assert `v1' == 12 & `v2' == 2.1 & `v3' == 12 & `v4' == 2.1 & `s' == 4
assert "`r1' `r2' `r3' `r4'" == ".3333333333333333 .66666667 1 1.3333333"

* capture and _rc of planned lines, failing and succeeding by turns.
local rcs
forvalues i = 1/4 {
    capture confirm variable y
    local rcs `rcs' `=_rc'
    if `i' == 2 generate y = 1
    if `i' == 3 drop y
    capture noisily local z = 1 +
    local rcs `rcs' `=_rc'
}
assert "`rcs'" == "111 198 111 198 0 198 111 198"

* Macros that change a line's command word from one pass to the next: the
* whole word, and a word that a reference ends.
local w1 local
local w2 scalar
local w3 global
forvalues i = 1/3 {
    `w`i'' q = `i'
    local p = cond(`i' == 2, "play", "")
    dis`p' "word `i'"
}
assert `q' == 1 & scalar(q) == 2 & $q == 3
scalar drop q
macro drop q

* Nested programs with the same line text: each has its own locals.
capture program drop plouter
capture program drop plinner
program define plinner
    local n = `n' + 1
    local n = `n' + 1
    c_local inner `n'
end
program define plouter
    local n = 10
    forvalues i = 1/3 {
        local n = `n' + 1
        plinner
    }
    c_local outer `n'
    c_local got `inner'
end
plouter
assert `outer' == 13 & `got' == 2
program drop plouter plinner

* A line that fails in the middle of a loop ends it with its code.
local k 0
capture noisily forvalues i = 1/5 {
    local k = `k' + 1
    if `i' == 3 error 459
}
assert _rc == 459 & `k' == 3

* A counter's text through every change in its count of digits, and past
* the largest value written as plain digits.
local s = 0
local seen
forvalues i = 1/1001 {
    local s = `s' + 1
    if inlist(`i', 9, 10, 99, 100, 999, 1000) local seen `seen' `s'
}
assert "`seen'" == "9 10 99 100 999 1000" & "`s'" == "1001"
local s = 999999997
local seen
forvalues i = 1/4 {
    local s = `s' + 1
    local seen `seen' `s'
}
local big = 999999999 + 1
local after = 999999999 + 2
display "`seen'"
assert "`seen'" == "999999998 999999999 `big' `after'"

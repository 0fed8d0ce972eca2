* Loops keep the macros, scalars and loop locals they looked up while nothing
* was made, dropped or renamed; every change of that kind inside the body
* must be seen on the next pass. (One observation, so that assert checks.)
clear
set obs 1

* A local dropped, set again, and made longer than its block inside the body.
local seen
local w 1
forvalues i = 1/4 {
    local seen `seen' `=length("`w'")'
    if `i' == 1 local w
    if `i' == 2 local w = 22
    if `i' == 3 local w "`: display _dup(200) "x"'"
}
assert "`seen'" == "1 0 2 200"

* The loop local itself dropped or given a long text in the body: the next
* pass sets it again.
local seen
forvalues i = 1/3 {
    local seen `seen' `i'
    local pass `i'
    if `pass' == 1 local i
    if `pass' == 2 local i "`: display _dup(200) "y"'"
}
assert "`seen'" == "1 2 3"
assert "`i'" == ""

* A program's locals of the same names live on their own level.
program define inner
    local s 99
    local i 7
    c_local fromin `s'`i'
end
local s 5
local seen
forvalues i = 1/2 {
    inner
    local seen `seen' `s' `i' `fromin'
}
assert "`seen'" == "5 1 997 5 2 997"
program drop inner

* A local of one name defined on every pass, by the loop and by a program
* that has its own local of that name and sets the loop's through c_local.
program define setv
    local v inner
    c_local v `1'
end
local seen
forvalues i = 1/3 {
    local v = `i' * 2
    setv `i'
    local seen `seen' `v'
    local v = `v' + 10
    local seen `seen' `v'
}
assert "`seen'" == "1 11 2 12 3 13"
program drop setv

* macro shift renames the numbered locals between passes.
local seen
tokenize a b c
forvalues i = 1/3 {
    local seen `seen' `1'
    macro shift
}
assert "`seen'" == "a b c"

* A global and a local of the same name, and a global dropped mid-loop.
global g 10
local g 20
local seen
forvalues i = 1/3 {
    local seen `seen' $g `g'
    if `i' == 2 global g
}
assert "`seen'" == "10 20 10 20  20"

* A scalar dropped and made again, or made a string, mid-loop.
scalar a = 1
local seen
forvalues i = 1/4 {
    capture local v = a + 1
    local seen `seen' `=_rc' `v'
    if `i' == 1 {
        scalar drop a
        scalar a = 10
    }
    if `i' == 2 scalar a = "text"
    if `i' == 3 scalar a = 3
}
assert "`seen'" == "0 2 0 11 109 11 0 4"
scalar drop _all

* A scalar set on every pass while the body drops it or makes it a string.
local seen
forvalues i = 1/4 {
    scalar t = `i'
    local seen `seen' `=scalar(t)'
    if `i' == 2 scalar drop t
    if `i' == 3 scalar t = "s"
}
assert "`seen'" == "1 2 3 4"
assert scalar(t) == 4
scalar drop t

* Number texts of one shape read to the value the expression compiler gives
* them: leading zeros, more digits than a double holds, exponents and
* fractions.
foreach t in 7 007 123456789012345 1234567890123456 98765432109876543210 1e3 .5 0.25 {
    scalar v = `t' + 0
    assert scalar(v) == `t'
    scalar v = `t' * 2 - `t'
    assert scalar(v) == `t'
}
scalar drop v

* A definition whose name a macro gives is checked for each name it meets:
* a valid name, then an invalid one, then the valid one again.
local names s a-b s
local seen
foreach n of local names {
    capture local `n' = 2 * 3
    local seen `seen' `=_rc'
}
assert "`seen'" == "0 198 0" & `s' == 6

* Arithmetic on a scalar that overflows to missing or is made missing
* between passes.
scalar big = 1
local seen
forvalues i = 1/4 {
    scalar big = big * 1e200
    local seen `seen' `=big'
    if `i' == 3 scalar big = .c
}
assert "`seen'" == "1.0000000000e+200 . . ."
scalar drop big

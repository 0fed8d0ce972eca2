* Loop lines met again: the same text on every pass, or text that macro
* expansion changes between passes.

* A loop that redefines the program it calls sees each new definition.
forvalues i = 1/3 {
    tempname f
    file open `f' using def.do, write replace text
    file write `f' "capture program drop step" _n "program define step" _n
    file write `f' "    c_local got `i'" _n "end" _n
    file close `f'
    run def.do
    step
    if ("`got'" != "`i'") error 9
}
program drop step

* A macro that changes the command word between passes.
local s1 scalar
local s2 local
local n 0
forvalues i = 1/2 {
    `s`i'' v = `i' * 10
}
assert scalar(v) == 10
assert `v' == 20
scalar drop v

* A command word that names no command on the first pass, and a program
* defined inside the loop on the next.
capture program drop late
forvalues i = 1/2 {
    capture late
    local rc`i' = _rc
    if `i' == 1 {
        tempname f
        file open `f' using late.do, write replace text
        file write `f' "program define late" _n "    c_local ran yes" _n "end" _n
        file close `f'
        run late.do
    }
}
assert `rc1' == 199 & `rc2' == 0 & "`ran'" == "yes"
program drop late

* The same expression text names a scalar until a variable of that name
* (or one it abbreviates) exists, then the variable.
clear
set obs 1
scalar t = 0
scalar u = 0
scalar total = 1
forvalues i = 1/4 {
    scalar t = t + 1
    scalar u = u + total
    if `i' == 2 generate totals = 100
    if `i' == 3 drop totals
    if `i' == 3 scalar total = 7
}
* t: 1, 2, then totals + 1 in pass 3 (t abbreviates the variable totals), + 1
assert scalar(t) == 102
* u: 1 + 1 (passes 1 and 2), + 100 (pass 3: the variable totals), + 7
assert scalar(u) == 109
* A matrix of the name hides the scalar from then on.
scalar w = 0
scalar step = 2
forvalues i = 1/3 {
    capture scalar w = w + step
    local r`i' = _rc
    if `i' == 2 matrix step = (5)
}
assert `r1' == 0 & `r2' == 0 & `r3' != 0 & scalar(w) == 4
matrix drop step
scalar drop _all

* A name that is checked on the first pass is checked again when the text
* changes: a reserved name fails with its line in the loop.
local nm ok
forvalues i = 1/2 {
    capture noisily scalar `nm' = `i'
    local c`i' = _rc
    local nm _pi
}
assert `c1' == 0 & `c2' == 198
* version in force changes what the same line may do.
scalar z = 1
forvalues i = 1/2 {
    if `i' == 2 version 8.0
    capture noisily scalar z = "a" + "b"
    local v`i' = _rc
}
version 12
assert `v1' == 0 & `v2' == 109

* continue, continue, break and an error inside the loop, with trace.
local k 0
forvalues i = 1/5 {
    if `i' == 2 continue
    if `i' == 4 continue, break
    local k = `k' + `i'
}
assert `k' == 4
scalar r = 0
set trace on
forvalues i = 1/2 {
    scalar q = `i' + 1
    local m = q * 2
    scalar r = r + q
}
set trace off
assert `m' == 6 & scalar(r) == 5
capture noisily forvalues i = 1/3 {
    scalar e = `i'
    if `i' == 2 scalar e = nosuch + 1
}
assert _rc == 111 & scalar(e) == 2

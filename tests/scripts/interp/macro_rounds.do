* A reference whose value starts another reference is expanded again at the
* same place, and so are the references that follow one whose value is
* empty: more than 20 rounds at one place are refused with 920. Loop lines
* expand their plain references by a shorter road, which must count the
* same rounds. (One observation, so that assert checks.)
clear
set obs 1

* Chains of locals, each value the next reference.
program define chain
    args len
    forvalues k = 1/`len' {
        local next = `k' + 1
        local v`k' "\`v`next''"
    }
    local v`=`len'+1' end
    c_local got "`v1'"
end
forvalues len = 18/21 {
    local got
    capture chain `len'
    local rc`len' = _rc
    local got`len' `got'
}
assert `rc18' == 0 & `rc19' == 0 & `rc20' == 920 & `rc21' == 920
assert "`got18'" == "end" & "`got19'" == "end"

* Empty references side by side: 20 at one place are expanded, 21 are not.
program define adj20
    c_local got "[`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e']x"
end
program define adj21
    c_local got "[`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e']x"
end
local got
capture adj20
assert _rc == 0 & "`got'" == "[]x"
capture adj21
assert _rc == 920

* A reference whose value leads through two more to an empty one, then
* empty references beside it: the rounds of the chain count too.
program define mixed17
    local a "\`b'"
    local b "\`e'"
    c_local got "<`a'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'>"
end
program define mixed18
    local a "\`b'"
    local b "\`e'"
    c_local got "<`a'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'>"
end
local got
capture mixed17
assert _rc == 0 & "`got'" == "<>"
capture mixed18
assert _rc == 920

* The same in a loop body, pass after pass.
local seen
forvalues i = 1/3 {
    local v "\`w'"
    local w `i'
    local seen `seen' `v'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'
}
assert "`seen'" == "1 2 3"

* A loop behind a version prefix, in a do-file as at the prompt, is a loop
* line like one behind quietly: it runs, and its body expands per pass.
local n 0
version 12: forvalues i = 1/3 {
    local n = `n' + `i'
}
assert `n' == 6
local s
version 12.1, born(01jan2012): foreach w in a b c {
    local s `s'`w'
}
assert "`s'" == "abc"
local k 0
quietly version 12: while `k' < 4 {
    local k = `k' + 1
}
assert `k' == 4
* The refusal still holds for a loop word that came from a macro.
local loop forvalues
capture noisily version 12: `loop' i = 1/2 {
assert _rc == 198

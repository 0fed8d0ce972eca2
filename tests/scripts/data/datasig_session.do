* Data signatures in a session: stored in r(), unchanged by sorting, moved by
* a changed value or a renamed variable, and the selections and refusals.
set obs 6
generate x = 7 - _n
generate y = mod(_n, 3)
generate str4 s = "a" + string(_n)
_datasignature
local base "`r(datasignature)'"
if !("`base'" != "") error 9
sort x
_datasignature
if !("`r(datasignature)'" == "`base'") error 9
_datasignature, nonames
local plain "`r(datasignature)'"
rename y yy
_datasignature
if !("`r(datasignature)'" != "`base'") error 9
_datasignature, nonames
if !("`r(datasignature)'" == "`plain'") error 9
replace x = 100 in 1
_datasignature, nonames
if !("`r(datasignature)'" != "`plain'") error 9
* No variables, an empty selection, a fast second checksum.
_datasignature, nodefault
if !("`r(datasignature)'" == "6:0(0):0:0") error 9
_datasignature x if x > 1000
if !(substr("`r(datasignature)'", 1, 4) == "0:1(") error 9
if !(substr("`r(datasignature)'", -4, .) == ":0:0") error 9
_datasignature x, nonames
local slow "`r(datasignature)'"
_datasignature x, nonames fast
local fast "`r(datasignature)'"
if !("`slow'" != "`fast'") error 9
* The first checksum (the fifth piece of the text parsed at colons) is the same.
tokenize "`slow'", parse(":")
local first "`5'"
tokenize "`fast'", parse(":")
if !("`5'" == "`first'" & "`first'" != "") error 9
* The if marker does not stay behind.
confirm new variable _delete
capture _datasignature, esample
if !(_rc == 111) error 9
capture _datasignature if x > 1, esample
if !(_rc == 198) error 9

* A workbook written by xmlsave reads back with xmluse to the same data:
* numbers to the last bit, and only the rows written (the row count is that
* of the header and the observations that passed if).
clear
set obs 5
generate double x = _n / 3
replace x = . in 2
replace x = 1e-30 in 5
generate float f = _n * 1.1
generate long n = _n * 100000
generate str10 s = "r" + string(_n)
replace s = "a<b&" + char(233) in 3
xmlsave t if _n != 4, doctype(excel)
clear
xmluse t, doctype(excel) firstrow nocompress
assert _N == 4
confirm double variable x f n
confirm str244 variable s
assert x == 1/3 in 1
assert x == . in 2
assert x == 1e-30 in 4
assert float(f) == float(1.1) in 1
assert float(f) == float(5.5) in 4
assert n == 500000 in 4
assert s == "a<b&" + char(233) in 3

* an existing file is kept without replace, and replaced with it
capture xmlsave t, doctype(excel)
assert _rc == 602
clear
xmluse t, doctype(excel) firstrow
assert _N == 4
xmlsave t in 1/2, doctype(excel) replace
clear
xmluse t, doctype(excel) firstrow
assert _N == 2

capture xmluse nosuch, clear
if _rc != 601 error 9

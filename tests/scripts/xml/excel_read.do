* Excel 2003 XML workbooks: header names, types, DateTime cells, cell
* ranges, sheets, and columns whose cells do not fit their type.
capture xmluse book, doctype(excel) firstrow
if _rc != 610 error 9
if _N != 0 error 9

xmluse book, doctype(excel) firstrow missing
assert _N == 3
confirm str2 variable name
confirm str5 variable first_name
confirm numeric variable when
assert "`: format when'" == "%td"
assert when == mdy(12, 12, 2012) in 1
assert when == mdy(3, 4, 2014) in 3
assert first_name == "A & B" in 1
* the cell skipped by ss:Index is empty
assert first_name == "" in 3
assert v == 1.5 in 1
assert v == 0.1 in 2
assert v == -3 in 3
* an invalid header name becomes var and its column number
assert var5 == 7 in 1
assert var5 == . in 3

clear
xmluse book, doctype(excel) firstrow allstring
confirm string variable when v var5
assert when == "2012-12-12T00:00:00.000" in 1
assert var5 == "x" in 3

clear
xmluse book, doctype(excel) firstrow datestring cells(A1:D3)
assert _N == 2
confirm string variable when
assert when == "2013-01-02T00:00:00.000" in 2
describe, varlist
assert "`r(varlist)'" == "name first_name when v"

* without firstrow the variables are named by their column numbers
clear
xmluse book, doctype(excel) cells(b2:c4)
assert _N == 3
describe, varlist
assert "`r(varlist)'" == "var2 var3"
assert var2 == "A & B" in 1
assert var2 == "" in 3
assert var3 == mdy(1, 2, 2013) in 2

* a range past the last row keeps only the rows present
clear
xmluse book, doctype(excel) cells(A2:B9)
assert _N == 3

foreach bad in "B3:A1" "A1" "A0:B2" "1A:2B" {
    clear
    capture xmluse book, doctype(excel) cells(`bad')
    if _rc != 198 error 9
}

clear
xmluse book, doctype(excel) sheet(Second)
assert _N == 1
assert var1 == 10
assert var2 == "z"
confirm byte variable var1

clear
xmluse book, doctype(excel) sheet(nosuch)
if _N != 0 | c(k) != 0 error 9

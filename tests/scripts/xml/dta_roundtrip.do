* The dataset XML form: a dataset saved and read back is the same dataset,
* down to the last bit of every number, missing codes, blanks in strings,
* bytes above 127, labels, characteristics and the sort order.
clear
set obs 4
generate double d = 1e-30
replace d = 1e300 in 2
replace d = -0.1 in 3
replace d = .z in 4
generate float f = 1/3
replace f = .a in 2
replace f = -1.5e-38 in 3
generate long l = 2147483620 in 1
replace l = -5 in 2
generate int i = -32767
generate byte b = _n
replace b = .a in 4
generate str20 s = "  lead"
replace s = "trail  " in 2
replace s = "   " in 3
replace s = char(128) + char(233) + char(150) + "<&>'" + char(34) in 4
label data "data <label> & more"
label variable d "the d & 'more'"
label define bl 1 "one" 2 "two <2>" .a "miss a"
label values b bl
format d %12.0g
char _dta[note1] "a & b"
char d[unit] "kg<"
sort b l
foreach legible in "" "legible" {
    xmlsave rt, replace `legible'
    clear
    label drop _all
    xmluse rt
    assert _N == 4
    confirm double variable d
    confirm float variable f
    confirm long variable l
    confirm int variable i
    confirm byte variable b
    confirm str20 variable s
    assert d == 1e-30 in 1
    assert d == 1e300 in 2
    assert d == -0.1 in 3
    assert d == .z in 4
    assert f == float(1/3) in 1
    assert f == .a in 2
    assert f == float(-1.5e-38) in 3
    assert l == 2147483620 in 1
    assert l == -5 in 2
    assert l == . in 3/4
    assert i == -32767
    assert b == _n in 1/3
    assert b == .a in 4
    assert s == "  lead" in 1
    assert s == "trail  " in 2
    * a string of blanks only comes back empty
    assert s == "" in 3
    assert s == char(128) + char(233) + char(150) + "<&>'" + char(34) in 4
    assert "`: variable label d'" == "the d & 'more'"
    assert "`: value label b'" == "bl"
    assert "`: format d'" == "%12.0g"
    assert "`: sortedby'" == "b l"
    assert "`_dta[note1]'" == "a & b"
    assert "`d[unit]'" == "kg<"
    assert "`: label bl 2'" == "two <2>"
    assert "`: label bl .a'" == "miss a"
    * the data label is printed and restored
    assert "`: data label'" == "data <label> & more"
}

* an existing value label keeps its entries; the file's are passed over
clear
label drop _all
label define bl 1 "mine"
xmluse rt
assert "`: label bl 1'" == "mine"
assert "`: label bl 2'" == "2"

* a selection writes only the chosen variables and observations
clear
label drop _all
xmluse rt
xmlsave s i using part if b != 2, replace
clear
xmluse part
assert _N == 3
assert "`: sortedby'" == ""
describe, varlist
assert "`r(varlist)'" == "s i"

* no observation passes: the variables come back with none
clear
xmluse rt
xmlsave none if i > 0, replace
clear
xmluse none
if _N != 0 error 9
confirm variable d s

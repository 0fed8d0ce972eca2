* A load with clear that fails leaves the data in memory whole: values,
* labels, characteristics, the sort order and the dataset label.
program define make_data
    clear
    set obs 3
    generate x = 4 - _n
    generate str3 s = "s" + string(_n)
    label define xl 1 "one" 2 "two"
    label values x xl
    label variable x "kept label"
    char x[note] "kept char"
    label data "kept data"
    sort x
end
program define check_data
    assert c(N) == 3 & c(k) == 2
    assert x == _n & s == "s" + string(4 - _n)
    assert "`: variable label x'" == "kept label"
    assert "`x[note]'" == "kept char"
    assert "`: label xl 2'" == "two"
    assert "`: data label'" == "kept data"
    assert "`: sortedby'" == "x"
end

program define try_load
    capture `0'
    if _rc == 0 {
        display as error "`0' did not fail"
        exit 9
    }
    check_data
end

make_data
* Files that do not exist, files of another format, a bad option.
try_load insheet using nosuch.csv, clear
try_load infile a b using nosuch.raw, clear
try_load infile using nosuch.dct, clear
try_load infix a 1-2 using nosuch.raw, clear
try_load xmluse nosuch.xml, clear
try_load xmluse plain.xml, clear
try_load fdause plain.xpt, clear
try_load insheet using two.csv, clear tab comma

* A load that succeeds replaces everything: a new x has none of the old
* x's labels or characteristics.
insheet using two.csv, clear
assert c(N) == 2 & c(k) == 2 & x[1] == 7 & y[2] == 10
assert "`: variable label x'" == "" & "`x[note]'" == "" & "`: data label'" == ""
capture label list xl
assert _rc == 111

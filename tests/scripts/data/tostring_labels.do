* tostring, replace keeps each variable label as it was, whatever it holds:
* "', $ and a macro reference are data, never text of a command.
clear
set obs 2
generate x = _n
generate y = 2
vima: qv_varlabel(1, "a" + char((34, 39)) + " b " + char(36) + "HOME " + char(96) + "x'")
label variable y "plain"
tostring x y, replace
confirm string variable x y
vima: qv_global("OK", strofreal(qv_varlabel("x") == "a" + char((34, 39)) + " b " + char(36) + "HOME " + char(96) + "x'"))
assert "$OK" == "1"
assert "`: variable label y'" == "plain"

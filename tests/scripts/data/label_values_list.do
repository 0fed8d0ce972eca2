* label values over a list of variables, and "." detaching the value labels
clear
set obs 2
generate a = 1
generate b = 2
generate c = 3
label define yes 1 "Yes"
label values a b yes
assert "`: value label a'" == "yes" & "`: value label b'" == "yes" & "`: value label c'" == ""
label values a b c yes
assert "`: value label c'" == "yes"
label values a b .
assert "`: value label a'" == "" & "`: value label b'" == "" & "`: value label c'" == "yes"
label values c .
assert "`: value label c'" == ""
label val a yes
assert "`: value label a'" == "yes"
label values a
assert "`: value label a'" == ""
capture label values a nosuch yes
assert _rc
assert "`: value label a'" == ""

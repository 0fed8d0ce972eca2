* preserve and restore, by hand and at the end of a program
set obs 5
generate x = _n
save base, replace
local base "$S_FN"

* nothing preserved yet
capture restore
assert _rc == 622

preserve
capture preserve
assert _rc == 621
drop if x > 2
assert _N == 2
restore
assert _N == 5
assert "$S_FN" == "`base'"

* restore, preserve keeps the copy; restore, not ends it leaving the data as they are
preserve
replace x = 0
restore, preserve
assert x[5] == 5
replace x = 0
restore, not
assert x[5] == 0
capture restore
assert _rc == 622

* preserve, changed keeps no copy of the data
use base, clear
preserve, changed
replace x = 7
restore
assert x == 7

* the origin put back is the file current at preserve time, not one saved since
use base, clear
preserve
save other, replace
assert "$S_FN" != "`base'"
restore
assert "$S_FN" == "`base'"

* a program that preserves gets its data back when it ends
program define changer
    preserve
    drop x
    generate y = 1
end
changer
confirm variable x
capture confirm variable y
assert _rc != 0
assert _N == 5

* restore, not inside the program keeps its changes
program define keeper
    preserve
    generate z = 2
    restore, not
end
keeper
confirm variable z

* a program that fails still gives the data back
program define failer
    preserve
    drop x
    error 459
end
capture failer
assert _rc == 459
confirm variable x

* a program may preserve while its caller's copy is kept
preserve
drop z
changer
confirm variable x
capture confirm variable z
assert _rc != 0
restore
confirm variable z

* Numbers of 20 digits and more in formats wide enough for their integer
* part print every digit (the digits past the 19 significant ones are zeros).
local a : display %24.17g 1e20
assert "`a'" == "   100000000000000000000"
local a : display %24.17g -3e19
assert "`a'" == "   -30000000000000000000"
local a : display %30.0g 1e22
assert "`a'" == "       10000000000000000000000"
assert string(1.2345e20, "%24.17g") == "123450000000000000000"
assert string(1.24e23, "%30.0g") == "124000000000000008400000"
* too wide for the width: the exponent form
assert string(1.24e23, "%24.17g") == "1.2400000000000001e+23"
clear
set obs 3
gen double x = 1e20 in 1
replace x = 1.2345e20 in 2
replace x = -3e19 in 3
format x %24.17g
list, noobs
file open f using wide.txt, write replace
file write f %30.0g (1e22) _n
file close f
file open f using wide.txt, read
file read f line
assert `"`line'"' == "       10000000000000000000000"
file close f
outsheet x using wide.csv, comma replace
file open f using wide.csv, read
file read f line
file read f line
assert "`line'" == "100000000000000000000"
file close f

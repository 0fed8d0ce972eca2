* _makecns: automatic rows for omitted coefficients first, then the numbered
* constraints that apply (r(clist)) or a user matrix.
constraint drop _all
clear
set obs 14
generate x1 = mod(3 * _n, 7)
generate x2 = mod(5 * _n, 4) + _n
generate x3 = x1 + x2
generate x4 = 2 * x1
generate y = mod(_n * _n, 11) + 2 * x1 - x2
* no estimates
capture _makecns
if !(_rc == 301) error 9
_makecns, r nullok
if !(r(k_autoCns) == 0) error 9
capture _makecns, nullok
if !(_rc == 198) error 9
* no omitted, factor or interaction terms: nothing is made
quietly _regress y x1 x2
_makecns
if !(r(k_autoCns) == 0 & "`r(clist)'" == "") error 9
local m : e(matrices)
if !("`m'" == "b V") error 9
* two omitted coefficients (x1 and x3 with this sweep order): two rows fixing them at 0
quietly _regress y x1 x2 x3 x4
if !(_b[o.x1] == 0 & _b[o.x3] == 0) error 9
_makecns
if !(r(k_autoCns) == 2 & e(k_autoCns) == 2) error 9
matrix C = e(Cns)
if !(rowsof(C) == 2 & colsof(C) == 6) error 9
if !(C[1,1] == 1 & C[2,3] == 1 & C[1,3] == 0 & C[2,6] == 0) error 9
* constraint 3 is malformed and leaves r(clist); 9 is not defined and is
* passed over, staying in the list
constraint 1 x2 = x4
constraint 3 [x2
_makecns 1 3 9
if !("`r(clist)'" == "1 9" & r(k_autoCns) == 2) error 9
matrix C = e(Cns)
if !(rowsof(C) == 3 & C[3,2] == 1 & C[3,4] == -1 & C[3,6] == 0) error 9
* a constraint that fails after its first term adds no row
constraint 4 x2 x4 nosuch
constraint 5 x4 = 0.5
_makecns 4 5, nocnsnotes
if !("`r(clist)'" == "5") error 9
matrix C = e(Cns)
if !(rowsof(C) == 3 & C[3,4] == 1 & C[3,6] == 0.5) error 9
* without a clist the matrix in place is kept
_makecns
if !(r(k_autoCns) == 2 & "`r(clist)'" == "") error 9
matrix C = e(Cns)
if !(rowsof(C) == 3) error 9
* a user matrix follows the automatic rows
matrix U = (0, 1, 0, -1, 0, 0)
_makecns U
if !("`r(clist)'" == "U") error 9
matrix C = e(Cns)
if !(rowsof(C) == 3 & C[3,2] == 1 & C[3,4] == -1) error 9
* one of the wrong width is passed over
matrix W = (1, 0)
_makecns W, nocnsnotes
if !("`r(clist)'" == "") error 9
matrix C = e(Cns)
if !(rowsof(C) == 2) error 9
* a matrix name and numbers may not be combined; a bad numlist
capture _makecns U 3
if !(_rc == 7) error 9
capture _makecns 1/x
if !(_rc == 121) error 9
* displaycns with r: the constraints in r()
_makecns 1, r
if !(r(k) == 1 & "`r(cns1)'" == "x2 - x4 = 0" & "`r(clist)'" == "1") error 9
_makecns, fullcnsreport r
if !(r(k) == 3 & "`r(cns1)'" == "o.x1 = 0") error 9
constraint drop _all

* The labels of e(b) and e(V) after a multi-equation model are read whole
* by every macro function and listing, as a copy of e(b) reads them.
clear
set obs 30
generate byte a = mod(_n, 3) + 1
generate double y = _n/7 + mod(_n*7, 5)
quietly mlogit a y
matrix b = e(b)
assert colsof(b) == 4 & rowsof(b) == 1
local copy : colfullnames b
assert "`copy'" == "2:y 2:_cons 3:y 3:_cons"
local full : colfullnames e(b)
assert "`full'" == "`copy'"
local eqs : coleq e(b)
assert "`eqs'" == "2 2 3 3"
local names : colnames e(b)
assert "`names'" == "y _cons y _cons"
local rn : rownames e(b)
assert "`rn'" == "y1"
local re : roweq e(b)
assert "`re'" == "_"
local rf : rowfullnames e(b)
assert "`rf'" == "y1"
local q : colfullnames e(b), quoted
assert `"`q'"' == `"`"2:y"' `"2:_cons"' `"3:y"' `"3:_cons"'"'
local vr : rowfullnames e(V)
assert "`vr'" == "`copy'"
* Before version 6 the rows of the multinomial coefficients stay as stored.
version 5: local old : colfullnames e(b)
assert "`old'" == "y _cons"
version 5: local oldr : rownames e(b)
assert "`oldr'" == "y1 y2"
version 5: matrix o = e(b)
assert rowsof(o) == 2 & colsof(o) == 2

* The first level of a factor without a base is listed with its bn mark, in
* e(b) and in a copy, and the names read back into the same stripe.
quietly regress y ibn.a, noconstant
local full : colfullnames e(b)
assert "`full'" == "1bn.a 2.a 3.a"
matrix c = e(b)
local cn : colnames c
assert "`cn'" == "1bn.a 2.a 3.a"
matrix d = (1, 2, 3)
matrix colnames d = `cn'
local dn : colnames d
assert "`dn'" == "`cn'"

* A label "/name" is the constant of equation name, in the row and column
* stripes as in the element reader; "/name:term" is refused and keeps the
* names as they were.
matrix M = (1,2 \ 3,4)
matrix colnames M = /sigma z
local c : colfullnames M
assert "`c'" == "sigma:_cons z"
capture matrix colnames M = /sigma:x z
assert _rc == 198
local c : colfullnames M
assert "`c'" == "sigma:_cons z"
capture matrix rownames M = /
assert _rc == 198
matrix rownames M = a:x /lnsig
local r : rowfullnames M
assert "`r'" == "a:x lnsig:_cons"
* coleq replaces the equations and keeps the terms.
matrix coleq M = e1
local c : colfullnames M
assert "`c'" == "e1:_cons e1:z"

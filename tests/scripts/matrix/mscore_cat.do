* matrix cat: joins by name with labels; failures leave the target alone.
matrix A = (1, 2 \ 3, 4)
matrix rownames A = a1 a2
matrix colnames A = x y
matrix B = (5 \ 6)
matrix colnames B = z
matrix C = (7, 8, 9)
matrix rownames C = c1

matrix cat R = A , B \ C
if rowsof(R) != 3 | colsof(R) != 3 error 9
if el(R, 1, 3) != 5 | el(R, 3, 1) != 7 | el(R, 2, 2) != 4 error 9
local r : rownames R
if "`r'" != "a1 a2 c1" error 9
local c : colnames R
if "`c'" != "x y z" error 9

* A transposed operand swaps its labels.
matrix cat T = A'
local r : rownames T
local c : colnames T
if "`r'" != "x y" | "`c'" != "a1 a2" error 9
if el(T, 1, 2) != 3 error 9

* A new row block is filled from the left by the operands after it.
matrix D = (10)
matrix rownames D = d1
matrix cat Q = A \ D , D
if el(Q, 3, 1) != 10 | el(Q, 3, 2) != 10 error 9
local r : rownames Q
if "`r'" != "a1 a2 d1" error 9

* Failures: R keeps its values.
capture matrix cat R = A \ B
if _rc != 503 error 9
capture matrix cat R = A , nosuch
if _rc != 111 error 9
capture matrix cat R = A ,
if _rc != 198 error 9
if rowsof(R) != 3 | el(R, 3, 3) != 9 error 9

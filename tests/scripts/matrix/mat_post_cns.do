* matrix post and matrix repost post the current estimation results as
* ereturn post and repost do; matrix makeCns builds their constraint matrix
* from numbered constraints or a matrix, matrix dispCns lists it.
set obs 5
generate x1 = _n
generate x2 = _n * _n
generate y = x1 + x2

* ---- matrix post ----
matrix b = (1, 2, 3)
matrix colnames b = x1 x2 _cons
matrix V = (4, 1, 0 \ 1, 9, 0 \ 0, 0, 1)
matrix colnames V = x1 x2 _cons
matrix rownames V = x1 x2 _cons
matrix post b V, obs(5) dof(2) depname(y)
if !(e(N) == 5 & e(df_r) == 2 & "`e(depvar)'" == "y" & "`e(properties)'" == "b V") error 9
capture confirm matrix b
if _rc != 111 error 9
matrix eb = e(b)
matrix eV = e(V)
if !(eb[1,1] == 1 & eb[1,2] == 2 & eb[1,3] == 3 & colsof(eb) == 3) error 9
if !(eV[2,1] == 1 & eV[2,2] == 9 & eV[3,3] == 1) error 9
if "`: colnames eb'" != "x1 x2 _cons" error 9
if !(_b[x2] == 2 & _se[x2] == 3) error 9
_check_eclass

* b with a constraint matrix as its third matrix; the abbreviation
matrix b = (1, 2, 3)
matrix colnames b = x1 x2 _cons
matrix V = I(3)
matrix colnames V = x1 x2 _cons
matrix rownames V = x1 x2 _cons
matrix C = (1, -1, 0, 0)
mat post b V C
matrix eC = get(Cns)
if !(rowsof(eC) == 1 & colsof(eC) == 4 & eC[1,1] == 1 & eC[1,2] == -1) error 9

* refusals leave the results as they were
matrix b = (1, .)
capture matrix post b
if _rc != 504 error 9
matrix b = (1, 2 \ 3, 4)
capture matrix post b
if _rc != 503 error 9
capture matrix post nosuch
if _rc != 111 error 9
matrix b = (1, 2)
capture matrix post b, nosuchoption
if _rc != 198 error 9
matrix eb = e(b)
if colsof(eb) != 3 error 9

* bare: no coefficients, e() cleared
matrix post
if "`e(properties)'" != "" error 9
capture confirm matrix e(b)
if _rc != 111 error 9

* ---- matrix repost ----
matrix b = (1, 2)
matrix colnames b = x _cons
matrix V = I(2)
matrix colnames V = x _cons
matrix rownames V = x _cons
matrix post b V, obs(10)
* only e-class programs repost
matrix b2 = (5, 6)
capture matrix repost b = b2
if _rc != 152 error 9
program define mrp, eclass
    matrix repost `0'
end
mrp b = b2
matrix eb = e(b)
if !(eb[1,1] == 5 & eb[1,2] == 6 & "`: colnames eb'" == "x _cons") error 9
capture confirm matrix b2
if _rc != 111 error 9
if e(N) != 10 error 9
* rename takes the new names
matrix b3 = (7, 8)
matrix colnames b3 = u v
mrp b = b3, rename
matrix eb = e(b)
if !(eb[1,1] == 7 & "`: colnames eb'" == "u v") error 9
* the variance, and the refusals
matrix V = (2, 0 \ 0, 3)
mrp V = V
if _se[v] != sqrt(3) error 9
matrix b4 = (1, 2, 3)
capture mrp b = b4
if _rc != 503 error 9
capture mrp b = nosuch
if _rc != 111 error 9
capture mrp q = b4
if _rc != 198 error 9

* ---- matrix makeCns ----
matrix b = (1, 2, 3)
matrix colnames b = x1 x2 _cons
matrix V = I(3)
matrix colnames V = x1 x2 _cons
matrix rownames V = x1 x2 _cons
matrix post b V
constraint 1 x1 = x2
constraint 2 2*x1 + x2 = 3
constraint 3 _cons = 0.5
matrix makeCns 1 2 3
matrix Cns = get(Cns)
matrix want = (1, -1, 0, 0 \ 2, 1, 0, 3 \ 0, 0, 1, 0.5)
if mreldif(Cns, want) != 0 error 9
if !(rowsof(Cns) == 3 & colsof(Cns) == 4) error 9
* the results stay the posted ones
if !(_b[x2] == 2 & "`e(properties)'" == "b V") error 9
* a list makes Cns afresh: the old rows go
matrix makeCns 2
matrix Cns = get(Cns)
if !(rowsof(Cns) == 1 & Cns[1,1] == 2 & Cns[1,4] == 3) error 9
* numbers that name no constraint are skipped
matrix makeCns 3 7
matrix Cns = get(Cns)
if !(rowsof(Cns) == 1 & Cns[1,3] == 1 & Cns[1,4] == 0.5) error 9
* a user matrix, one column per coefficient and the right-hand side
matrix R = (0, 1, 0, 4 \ 1, 0, -1, 0)
matrix makeCns R
matrix Cns = get(Cns)
if mreldif(Cns, R) != 0 error 9
* a failure leaves no Cns, nor does an empty list
capture matrix makeCns 8 9
if _rc != 111 error 9
capture confirm matrix e(Cns)
if _rc != 111 error 9
matrix makeCns 1
matrix R = (1, 2, 3)
capture matrix makeCns R
if _rc != 503 error 9
capture confirm matrix e(Cns)
if _rc != 111 error 9
matrix makeCns 1
matrix makeCns
capture confirm matrix e(Cns)
if _rc != 111 error 9
constraint 4 x1 = nosuch
capture matrix makeCns 1 4
if _rc != 111 error 9
capture confirm matrix e(Cns)
if _rc != 111 error 9

* ---- matrix dispCns, r ----
matrix makeCns 1 2
matrix dispCns, r
if !(r(k) == 2 & "`r(cns1)'" == "x1 - x2 = 0" & "`r(cns2)'" == "2*x1 + x2 = 3") error 9
matrix makeCns
matrix dispCns, r
if r(k) != 0 error 9
capture matrix dispCns, nosuch
if _rc != 198 error 9

* only posted results take makeCns and dispCns
ereturn clear
capture matrix makeCns 1
if _rc != 301 error 9
capture matrix dispCns
if _rc != 301 error 9
regress y x1
capture matrix makeCns 1
if _rc != 301 error 9
capture matrix dispCns
if _rc != 301 error 9

* multinomial logit's constraints are listed too, but not made afresh
clear
set obs 60
generate x = mod(_n * 7, 11) / 3
generate y = 1 + mod(_n * 5, 3)
constraint 1 [2]x = 0
quietly mlogit y x, constraints(1)
matrix dispCns, r
if !(r(k) == 1 & "`r(cns1)'" == "[2]x = 0") error 9
capture matrix makeCns 1
if _rc != 301 error 9

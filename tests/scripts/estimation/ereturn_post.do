* ereturn post and repost from the command line and from e-class programs
set obs 6
generate x = _n
generate byte touse = _n <= 4
matrix b = (1, 2)
matrix colnames b = x _cons
matrix V = (1, 0.5 \ 0.5, 2)
matrix colnames V = x _cons
matrix rownames V = x _cons
ereturn post b V, esample(touse) obs(4) dof(2) depname(y)
if !(e(N) == 4 & e(df_r) == 2) error 9
if !("`e(depvar)'" == "y" & "`e(properties)'" == "b V") error 9
capture confirm variable touse
if _rc != 111 error 9
count if e(sample)
if r(N) != 4 error 9
capture confirm matrix b
if _rc != 111 error 9
matrix eb = e(b)
if !(eb[1,1] == 1 & eb[1,2] == 2) error 9
matrix eV = e(V)
if !(eV[2,1] == 0.5 & eV[2,2] == 2) error 9
if "`: colnames eb'" != "x _cons" error 9
_check_eclass

* equations
matrix b = (1, 2, 3)
matrix colnames b = eq1:x eq1:_cons eq2:_cons
ereturn post b
if "`: coleq e(b)'" != "eq1 eq1 eq2" error 9
if "`e(properties)'" != "b" error 9

* refusals leave the results alone
matrix b = (1, .)
capture ereturn post b
if _rc != 504 error 9
matrix b = (1, 2 \ 3, 4)
capture ereturn post b
if _rc != 503 error 9
matrix b = (1, 2)
matrix colnames b = a:x _cons
capture ereturn post b
if _rc != 507 error 9
matrix b = (1, 2)
capture ereturn post b, properties(b 1x)
if _rc != 198 error 9
capture ereturn post b, esample(x)
if _rc != 471 error 9
matrix eb = e(b)
if colsof(eb) != 3 error 9

* noclear keeps the e() items but posts the properties text anew: a post
* without matrices leaves no e(properties), one of b alone "b"
matrix b = (1, 2)
matrix colnames b = x _cons
matrix V = (1, 0 \ 0, 2)
matrix colnames V = x _cons
matrix rownames V = x _cons
ereturn post b V, obs(4) depname(y)
ereturn post, noclear
if !("`e(properties)'" == "" & e(N) == 4 & "`e(depvar)'" == "y") error 9
matrix b = (1, 2)
matrix colnames b = x _cons
ereturn post b, noclear
if "`e(properties)'" != "b" error 9
ereturn post, noclear properties(zz)
if "`e(properties)'" != "zz" error 9

* a nonsymmetric V is zeroed with a warning; a near-1 correlation is clamped
matrix b = (1, 2)
matrix colnames b = x _cons
matrix V = (4, 2.0000000001 \ 2.0000000001, 1)
matrix colnames V = x _cons
matrix rownames V = x _cons
ereturn post b V
matrix eV = e(V)
if eV[2,1] != 2 error 9
matrix b = (1, 2)
matrix colnames b = x _cons
matrix V = (1, 1.0000000002 \ 1.0000000002, 1)
matrix colnames V = x _cons
matrix rownames V = x _cons
capture ereturn post b V, fatal
if _rc != 506 error 9
ereturn post b V
matrix eV = e(V)
if !(eV[1,1] == 0 & eV[2,1] == 0) error 9

* repost in an e-class program
program define rp, eclass
    ereturn repost `0'
end
matrix b = (1, 2)
matrix colnames b = x _cons
ereturn post b, obs(10)
matrix b2 = (5, 6)
matrix colnames b2 = u v
rp b = b2
if "`: colnames e(b)'" != "x _cons" error 9
matrix b2 = (5, 6)
matrix colnames b2 = u v
rp b = b2, rename
if "`: colnames e(b)'" != "u v" error 9
if e(N) != 10 error 9
matrix b3 = (1, 2, 3)
capture rp b = b3
if _rc != 503 error 9
capture ereturn repost b = b3
if _rc != 152 error 9
capture rp q = b3
if _rc != 198 error 9

* ereturn scalar, local and matrix
program define es, eclass
    ereturn scalar k = 1 + 2
    ereturn local cmd "myest"
    matrix m = (1, 2)
    ereturn matrix mm = m
end
es
if !(e(k) == 3 & "`e(cmd)'" == "myest") error 9
confirm matrix e(mm)
capture ereturn scalar z = 1
if _rc != 152 error 9
ereturn clear
capture _check_eclass
if _rc != 301 error 9

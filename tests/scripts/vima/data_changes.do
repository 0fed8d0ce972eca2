* Dataset changes from Vima: observations and variables added, dropped and
* kept, the counts, the changed counter and temporary names.
clear
set obs 5
gen x = _n
vima: if (qv_addvar("double", ("a", "b")) != (2, 3)) exit(9)
assert a == . & b == .
confirm double variable a b
vima: qv_addvar(10, "s10")
confirm str10 variable s10
capture vima: qv_addvar(255, "bad")
assert _rc == 3300
capture vima: qv_addvar("double", "1bad")
assert _rc == 3300
* A repeated new name: the store's message and code, nothing added.
capture noisily vima: qv_addvar("double", ("c", "c"))
assert _rc == 110
capture confirm variable c
assert _rc == 111
vima: if (_qv_addvar("double", ("c", "c")) != -110) exit(9)
vima: if (qv_nvar() != 4) exit(9)
* Observations: rounding to nearest, 0 does nothing, negative refused.
vima: qv_addobs(0)
assert _N == 5
vima: qv_addobs(2.5)
assert _N == 8 & x[8] == .
capture vima: qv_addobs(-1)
assert _rc == 3300
vima: if (_qv_addobs(1) != 0 | qv_nobs() != 9) exit(9)
* By number, by range and by selector.
replace x = _n
vima: qv_dropobsin((2, 4))
assert _N == 6 & x[2] == 5
vima: qv_dropobsin((2 \ 4))
assert _N == 4 & x[2] == 6 & x[3] == 8
capture vima: qv_dropobsin(9)
assert _rc == 3300
capture confirm variable _delete
assert _rc == 111
vima: qv_keepobsif((1 \ 0 \ . \ 1))
assert _N == 3 & x[2] == 8
vima: qv_dropobsif((0 \ . \ 0))
assert _N == 2 & x[2] == 9
capture vima: qv_dropobsif((1 \ 0 \ 0))
assert _rc == 3200
vima: qv_keepobsin((2, 2))
assert _N == 1 & x[1] == 9
* Variables by index and name; an empty keep list clears the data.
vima: qv_dropvar("a")
capture confirm variable a
assert _rc == 111
vima: qv_keepvar((1, 2))
confirm variable x b
capture confirm variable s10
assert _rc == 111
capture vima: qv_dropvar(7)
assert _rc == 3300
vima: qv_keepvar(.)
assert c(k) == 2
vima: qv_keepvar(J(1, 0, .))
if c(k) != 0 | _N != 0 error 9
* The estimation-sample marker is hidden, kept last, and new observations
* are never in the sample.
set obs 4
gen y = _n
gen w = mod(_n, 2)
quietly regress y w
gen v = 1
vima: if (qv_nvar() != 3 | qv_varname(4) != "(e)") exit(9)
capture vima: qv_dropvar(4)
assert _rc == 3300
vima: qv_addobs(1)
assert e(sample) == 0 in 5
* The changed counter and temporary names.
vima: qv_updata(0)
vima: if (qv_updata() != 0) exit(9)
vima: qv_updata(1)
vima: if (qv_updata() != 1) exit(9)
vima: n = qv_tempname(2)
vima: if (cols(n) != 2 | n[1] == n[2]) exit(9)
vima: if (qv_varname(qv_addvar("byte", n)) != n) exit(9)
vima: if (cols(qv_tempname(0)) != 0) exit(9)
vima: f = qv_tempfilename()
vima: if (rows(f) != 1 | cols(f) != 1 | f == qv_tempfilename()) exit(9)
capture vima: qv_tempname(-1)
assert _rc == 3300

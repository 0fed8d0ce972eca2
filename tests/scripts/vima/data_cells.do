* Reading and storing dataset cells from Vima: qv_data(), qv_sdata(),
* qv_store(), qv_sstore() and their one-cell forms, with the variable,
* observation and selection arguments.
clear
set obs 6
gen y = _n + mod(_n, 2)
gen x = _n
quietly regress y x
gen z = 10 * _n
replace z = . in 3
gen str4 s = "s" + string(_n)
replace s = "" in 5
* All user variables: the estimation-sample marker is moved last and left out.
vima: X = qv_data(., .)
vima: if (rows(X) != 6 | cols(X) != 4) exit(9)
vima: if (qv_varname(5) != "(e)" | qv_nvar() != 4) exit(9)
vima: if (X[2, 1] != 2 | X[4, 3] != 40 | X[2, 4] != .) exit(9)
* Repeated and ranged observations; (3, 2) is an empty range; a missing
* first element of a pair means the last observation.
vima: if (qv_data((2 \ 2), 2) != (2 \ 2)) exit(9)
vima: if (qv_data((2, 4), 2) != (2 \ 3 \ 4)) exit(9)
vima: if (rows(qv_data((3, 2), 2)) != 0) exit(9)
vima: if (qv_data((., 6), 2) != 6) exit(9)
vima: if (rows(qv_data((., 5), 2)) != 0) exit(9)
capture vima: qv_data((., 4), 2)
assert _rc == 3300
vima: if (qv_data(1.9, 2.7) != 1) exit(9)
capture vima: qv_data(7, 1)
assert _rc == 3300
capture vima: qv_data(1, 6)
assert _rc == 3300
* Selection: complete cases, a selection variable (missing counts as kept).
vima: if (qv_data(., (2, 3), 0) != (1, 10 \ 2, 20 \ 4, 40 \ 5, 50 \ 6, 60)) exit(9)
vima: if (qv_data(., 2, "z") != (1 \ 2 \ 3 \ 4 \ 5 \ 6)) exit(9)
vima: qv_store(1, 3, 0)
vima: if (qv_data(., 2, 3) != (2 \ 3 \ 4 \ 5 \ 6)) exit(9)
vima: qv_store(1, 3, 10)
capture vima: qv_data(., 2, 9)
assert _rc == 3300
capture vima: qv_data(., 2, "nosuch")
assert _rc == 3500
* Strings: qv_sdata() of a numeric variable is empty, qv_data() of a string missing.
vima: if (qv_sdata((1 \ 5), "s") != ("s1" \ "")) exit(9)
vima: if (qv_sdata(1, 2) != "" | qv_data(1, 4) != .) exit(9)
vima: if (rows(qv_sdata(., 4, 0)) != 5) exit(9)
* Varlist text: names, a lag and a factor variable with one column per level
* (the base level's column reads 0).
gen t = _n
sort t
char _dta[_TStvar] t
gen g = mod(_n, 3)
vima: if (qv_data(., ("x", "z"))[2, .] != (2, 20)) exit(9)
vima: V = qv_data(., "L.x i.g")
vima: if (cols(V) != 4 | V[1, 1] != . | V[4, 1] != 3) exit(9)
vima: if (V[., 2..4] != ((0, 1, 0) \ (0, 0, 1) \ (0, 0, 0) \ (0, 1, 0) \ (0, 0, 1) \ (0, 0, 0))) exit(9)
vima: if (qv_sdata(1, "s L.x") != ("s1", "")) exit(9)
capture vima: qv_data(., J(1, 0, ""))
assert _rc == 3598
capture vima: qv_data(., "nosuch")
assert _rc == 3598
vima: if (cols(qv_data(., J(1, 0, .))) != 0) exit(9)
* Argument checks in their order.
capture vima: qv_data(., (1 \ 2))
assert _rc == 3202
capture vima: qv_data((1, 2, 3), 1)
assert _rc == 3203
capture vima: qv_data("a", 1)
assert _rc == 3253
capture vima: qv_data(., 1, (1, 2))
assert _rc == 3204
* Stores: all checks before the first cell, so a failing store changes nothing.
vima: qv_store(., "x", (11 \ 12 \ 13 \ 14 \ 15 \ 16))
assert x == 10 + _n
capture vima: qv_store(., "x", (1 \ 2 \ 3 \ 4 \ 5))
assert _rc == 3200
assert x == 10 + _n
capture vima: qv_store(., "x", 0, J(6, 1, 1))
assert _rc == 3300
capture vima: qv_store(., "nosuch", J(6, 1, 1))
assert _rc == 3500
vima: qv_store((2, 3), ("x", "z"), (1, 2 \ 3, 4))
assert x[2] == 1 & z[2] == 2 & x[3] == 3 & z[3] == 4
vima: qv_sstore(1, "s", "toolong")
assert s[1] == "tool"
vima: qv_sstore(1, "x", "a")
assert x[1] == 11
capture vima: qv_sstore(1, "s", 1)
assert _rc == 3254
* The one-cell forms never fail on a range.
vima: if (_qv_data(0, 1) != . | _qv_data(1, 99) != . | _qv_sdata(7, 4) != "") exit(9)
vima: if (_qv_data(2, 2) != 1 | _qv_sdata(2, 4) != "s2") exit(9)
vima: _qv_store(7, 2, 5); _qv_store(2, 2, 5); _qv_sstore(2, 4, "q")
assert x[2] == 5 & s[2] == "q" & _N == 6
capture vima: _qv_data((1, 2), 1)
assert _rc == 3204

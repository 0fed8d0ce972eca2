* Views onto the dataset: they follow later changes of the cells, write
* through to them, and describe what they cover.
clear
set obs 9
gen x = _n
gen z = 10 * _n
gen str3 s = "s" + string(_n)
gen t = _n
sort t
char _dta[_TStvar] t
vima: qv_view(V, ., "x")
vima: if (vima_representation(V) != "View1" | isview(V) != 1 | rows(V) != 9) exit(9)
replace x = 100 in 1
vima: if (V[1] != 100) exit(9)
vima: V[2] = 5
assert x[2] == 5
* Range and list views and what they cover.
vima: qv_view(R, (5, 9), (1, 2))
vima: if (qv_viewobs(R) != (5, 9) | qv_viewvars(R) != (1, 2) | R[1, 2] != 50) exit(9)
vima: qv_view(L, (2 \ 4), 2)
vima: if (vima_representation(L) != "View2" | qv_viewobs(L) != (2 \ 4) | L != (20 \ 40)) exit(9)
* A selection always makes a list view, even over one range.
vima: qv_view(S, (1, 4), 1, 2)
vima: if (vima_representation(S) != "View2" | rows(S) != 4) exit(9)
* String views.
vima: qv_sview(T, (3, 4), "s")
vima: if (T != ("s3" \ "s4")) exit(9)
vima: T[1] = "new"
assert s[3] == "new"
capture vima: qv_sview(T, ., "L.x")
assert _rc == 3598
* Subviews: one row range stays a range view, two become a list view.
vima: qv_subview(A, R, (2, 3), .)
vima: if (vima_representation(A) != "View1" | qv_viewobs(A) != (6, 7) | A[1, 2] != 60) exit(9)
vima: qv_subview(B, R, (1, 1 \ 3, 3), 2)
vima: if (vima_representation(B) != "View2" | qv_viewobs(B) != (5 \ 7) | B != (50 \ 70)) exit(9)
capture vima: qv_subview(B, R, (1, 6), .)
assert _rc == 3300
* A subview of an array is an independent copy; a missing first element of
* a pair means the last row or column.
vima: M = (1, 2, 3 \ 4, 5, 6)
vima: qv_subview(C, M, (., .), (1 \ 2))
vima: if (C != (4, 5) | isview(C) != 0 | vima_representation(C) != "Array") exit(9)
vima: C[1, 1] = 99
vima: if (M[2, 1] != 4) exit(9)
* Views with time-series operators are read-only op.var views.
vima: qv_view(W, ., "L.x z")
vima: if (vima_representation(W) != "View3" | qv_viewvars(W) != (., 2)) exit(9)
vima: if (W[3, 1] != 5 | W[1, 1] != .) exit(9)
vima: qv_subview(W2, W, (2 \ 3), .)
vima: if (vima_representation(W2) != "View4" | W2[2, 1] != 5) exit(9)
capture vima: qv_viewvars(M)
assert _rc == 3104
capture vima: qv_subview(D, M, W, 1)
assert _rc == 3206
* A view follows the removal of a variable before its own, and a column of
* a removed variable reads missing rather than its neighbour's cells.
clear
set obs 3
gen x = _n
gen y = 2 * _n
gen z = 10 * _n
vima: qv_view(Z, ., "z")
vima: qv_view(XY, ., (1, 2))
drop x
vima: if (Z != (10 \ 20 \ 30) | qv_viewvars(Z) != 2) exit(9)
vima: if (XY[., 1] != (. \ . \ .) | XY[., 2] != (2 \ 4 \ 6)) exit(9)
* No names: every variable but the estimation-sample marker.
quietly regress z y
vima: qv_view(A, ., J(1, 0, ""))
vima: if (cols(A) != 2 | qv_viewvars(A) != (1, 2)) exit(9)
* Factor columns need no time variable: a view of i.g reads its indicators
* in a dataset that was never tsset, while a view with L. is refused (3598).
clear
set obs 4
gen g = mod(_n, 2) + 1
gen x = _n
vima: qv_view(F, ., "i.g x")
vima: if (F != (0, 1, 1 \ 0, 0, 2 \ 0, 1, 3 \ 0, 0, 4)) exit(9)
capture vima: qv_view(F2, ., "L.x")
assert _rc == 3598

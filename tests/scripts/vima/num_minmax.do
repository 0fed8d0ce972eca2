* Minima, maxima, largest absolute values and minindex().
vima: if (minmax((3, ., 1)) != (1, 3) | minmax((3, ., 1), 1) != (1, .)) exit(9)
vima: if (minmax((., .a), 1) != (., .a) | minmax((., .)) != (., .)) exit(9)
vima: if (colminmax(J(0, 2, 0)) != J(2, 2, .) | colminmax(J(0, 2, 0), 1) != J(2, 2, .)) exit(9)
vima: if (rowminmax((3, 1, 2 \ ., 5, -4)) != (1, 3 \ -4, 5)) exit(9)
vima: if (colminmax((3, 1 \ 2, 7)) != (2, 1 \ 3, 7)) exit(9)
vima: if (rowmaxabs((-3, 2, .)) != 3 | rowmaxabs((., .)) != .) exit(9)
vima: if (rowmaxabs(J(2, 0, 0)) != (. \ .) | rowmaxabs(3 + 4i) != 5) exit(9)
vima: if (colmaxabs((-3, 2 \ 1, -8)) != (3, 8)) exit(9)
vima: i = .; w = .; minindex((3, 1, 2, 1), 2, i, w); if (i != (2 \ 4 \ 3) | w != (1, 2 \ 3, 1)) exit(9)
vima: i = .; w = .; minindex((3, 1, 2, 1), -1, i, w); if (i != 1 | w != (1, 1)) exit(9)
vima: i = .; w = .; minindex((3, ., 2, 3), ., i, w); if (i != (3 \ 1 \ 4) | w != (1, 1 \ 2, 2)) exit(9)
vima: i = .; w = .; minindex((3, 1), 0.5, i, w); if (rows(i) != 0 | cols(i) != 1 | rows(w) != 0 | cols(w) != 2) exit(9)
vima: i = .; w = .; minindex((., .), 1, i, w); if (rows(i) != 0 | cols(w) != 2) exit(9)
vima: i = .; w = .; minindex((5 \ 4 \ 5), -5, i, w); if (i != (1 \ 3 \ 2) | w != (1, 2 \ 3, 1)) exit(9)
capture vima: minmax("a")
if !(_rc == 3253) error 9
capture vima: minmax(1, (1, 2))
if !(_rc == 3204) error 9
capture vima: rowmaxabs("a")
if !(_rc == 3251) error 9
capture vima: i = .; w = .; minindex((1, 2 \ 3, 4), 1, i, w)
if !(_rc == 3201) error 9

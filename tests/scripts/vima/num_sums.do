* Sums, compensated sums and running sums: the missing flag, overflow to
* ".", empty matrices, complex elements and running sums into views.
vima: if (rowsum((1, ., 2)) != 3 | rowsum((1, ., 2), 1) != .) exit(9)
vima: if (rowsum((1, .a)) != 1) exit(9)
vima: if (sum(J(0, 3, 0)) != 0 | colsum(J(0, 3, 0)) != (0, 0, 0)) exit(9)
vima: if (rowsum(J(2, 0, 0)) != (0 \ 0)) exit(9)
vima: if (sum((8e307, 8e307)) != . | quadsum((8e307, 8e307)) != .) exit(9)
vima: if (sum((-8e307, -8e307)) != . | sum((8e307, -8e307)) != 0) exit(9)
vima: if (quadsum((1, 1e-16, 1e-16, -1)) != 2e-16 | sum((1, 1e-16, 1e-16, -1)) != 0) exit(9)
vima: if (colsum((1, 2 \ 3, .)) != (4, 2) | colsum((1, 2 \ 3, .), 1) != (4, .)) exit(9)
vima: if (quadrowsum((1, 2 \ 3, 4)) != (3 \ 7) | quadcolsum((1, 2 \ 3, 4)) != (4, 6)) exit(9)
vima: if (sum((1, 2 \ ., 4), 1) != . | sum((1, 2 \ ., 4), 0) != 7) exit(9)
vima: if (runningsum((1, 2, ., 4)) != (1, 3, 3, 7)) exit(9)
vima: x = runningsum((1, 2, ., 4), 1); if (x[3] != . | x[4] != . | x[2] != 3) exit(9)
vima: x = runningsum((8e307, 8e307, 1)); if (x[1] != 8e307 | x[2] != . | x[3] != .) exit(9)
vima: if (runningsum((1 \ 2)) != (1 \ 3)) exit(9)
* a complex element whose real part is missing is skipped whole
vima: z = C((1, ., 3), (1, 2, 3)); if (sum(z) != 4 + 4i) exit(9)
vima: if (rowsum((1 + 2i, 3 - 1i)) != 4 + 1i) exit(9)
vima: if (runningsum((1 + 1i, 2)) != (1 + 1i, 3 + 1i)) exit(9)
vima: y = J(1, 3, 0); _runningsum(y, (1, 2, 3)); if (y != (1, 3, 6)) exit(9)
vima: y = J(1, 3, 0); _quadrunningsum(y, (1, ., 3), 1); if (y[1] != 1 | y[2] != . | y[3] != .) exit(9)
capture vima: runningsum((1, 2 \ 3, 4))
if !(_rc == 3201) error 9
capture vima: sum((1, 2), (1, 1))
if !(_rc == 3204) error 9
capture vima: sum((1, 2), 1i)
if !(_rc == 3253) error 9
capture vima: sum("a")
if !(_rc == 3251) error 9
capture vima: y = J(1, 2, 0); _runningsum(y, (1, 2, 3))
if !(_rc == 3200) error 9
capture vima: y = J(1, 3, 0i); _runningsum(y, (1, 2, 3))
if !(_rc == 3250) error 9
clear
set obs 4
generate double y = 0
generate double x = _n
vima: Y = .; X = .; qv_view(Y, ., "y"); qv_view(X, ., "x"); _runningsum(Y, X)
assert y[1] == 1 & y[2] == 3 & y[3] == 6 & y[4] == 10
vima: V = .; qv_view(V, ., ("x", "y")); if (sum(X) != 10 | colsum(V) != (10, 20)) exit(9)

* crossdev() and quadcrossdev() against numpy (num_crossdev_cases.py wrote
* this file): covariances, weights, constant columns, the general and
* the symmetric computation; then missing values and argument checks.
vima: X = (1.5, 2.0, -1.0 \ 0.25, 4.0, 3.0 \ 2.0, ., 1.0 \ 3.0, -1.5, 0.5 \ -2.0, 0.75, 2.5 \ 1.0, 1.0, 1.0)
vima: Y = X[., .]
vima: w = (1.0 \ 2.0 \ 3.0 \ 0.5 \ 1.5 \ 4.0)
vima: m = (0.75, 1.25, 1.2)
vima: if (mreldif(crossdev(X, m, X, m), (13.5, -5.6875, -7.75 \ -5.6875, 16.0, 4.624999999999999 \ -7.75, 4.624999999999999, 10.3)) > 1e-14) exit(9)
vima: if (mreldif(quadcrossdev(X, m, X, m), (13.5, -5.6875, -7.75 \ -5.6875, 16.0, 4.624999999999999 \ -7.75, 4.624999999999999, 10.3)) > 1e-14) exit(9)
vima: if (mreldif(crossdev(X, m, w, X, m), (15.1875, -3.46875, -9.799999999999999 \ -3.46875, 20.09375, 8.4375 \ -9.8, 8.4375, 14.26)) > 1e-14) exit(9)
vima: if (mreldif(crossdev(X, m, w, Y, m), (15.1875, -3.46875, -9.799999999999999 \ -3.46875, 20.09375, 8.4375 \ -9.8, 8.4375, 14.26)) > 1e-14) exit(9)
vima: if (mreldif(crossdev(X, 1, m, w, X, 1, m), (15.1875, -3.46875, -9.799999999999999, -2.25 \ -3.46875, 20.09375, 8.4375, 3.125 \ -9.8, 8.4375, 14.26, 2.2 \ -2.25, 3.125, 2.2, 9.0)) > 1e-14) exit(9)
vima: if (mreldif(crossdev(X, 1, (m, 0.25), X, 1, (m, 0.25)), (13.5, -5.6875, -7.75, 0.0 \ -5.6875, 16.0, 4.624999999999999, 0.0 \ -7.75, 4.624999999999999, 10.3, 1.6653345369377348e-16 \ 0.0, 0.0, 1.6653345369377348e-16, 2.8125)) > 1e-14) exit(9)
vima: if (mreldif(crossdev(X, 1, m, X[., 1], 0, m[1]), (13.5 \ -5.6875 \ -7.75 \ 0.0)) > 1e-14) exit(9)
vima: if (mreldif(crossdev(X, m, 2, X, m), (27.0, -11.375, -15.5 \ -11.375, 32.0, 9.249999999999998 \ -15.5, 9.249999999999998, 20.6)) > 1e-14) exit(9)
vima: if (mreldif(quadcrossdev(X, m, 2, Y, m), (27.0, -11.375, -15.5 \ -11.375, 32.0, 9.249999999999998 \ -15.5, 9.249999999999998, 20.6)) > 1e-14) exit(9)
vima: C = crossdev(X, m, X, m); if (C != C') exit(9)
vima: if (crossdev(X, (1, ., 2), X, (1, ., 2)) != J(3, 3, 0)) exit(9)
vima: if (crossdev(., 0, X, m) != J(1, 3, 0)) exit(9)
vima: if (crossdev(X, m, ., X, m) != J(3, 3, 0)) exit(9)
vima: if (crossdev(X, m, (1 \ . \ 1 \ 1 \ 1 \ 1), X, m) != crossdev(X[(1 \ 4 \ 5 \ 6), .], m, X[(1 \ 4 \ 5 \ 6), .], m)) exit(9)
capture vima: crossdev(X, m, X)
if !(_rc == 3000) error 9
capture vima: crossdev(X, (m \ m), X, m)
if !(_rc == 3202) error 9
capture vima: crossdev(X, (1, 2), X, m)
if !(_rc == 3200) error 9
capture vima: crossdev(X, m, J(5, 1, 1), X, m)
if !(_rc == 3200) error 9
capture vima: crossdev(X, (1, 2), X, (1, 2))
if !(_rc == 3200) error 9
capture vima: crossdev(X, m, X, "a")
if !(_rc == 3253) error 9
capture vima: crossdev(X, (1, 1), m, X, 0, m)
if !(_rc == 3204) error 9

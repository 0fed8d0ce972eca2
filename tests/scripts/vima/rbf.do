* Thin-plate kernel matrices and Shepard interpolation against numpy
* (rbf_cases.py wrote the values), dataset views as data, and the refusals.
vima:
tri = (0, 0, 1 \ 3, 0, 2 \ 0, 4, 3)
M = _rbf_tps_setup(tri, 0)
want = (0, 9.8875105980129856, 22.180709777918249 \ 9.8875105980129856, 0, 40.235947810852508 \ 22.180709777918249, 40.235947810852508, 0)
if (mreldif(M, want) > 1e-14 | diagonal(M) != J(3, 1, 0) | M != M') exit(9)
M = _rbf_tps_setup(tri, 1)
if (mreldif(M, want + 7.1111111111111107 * I(3)) > 1e-14) exit(9)
// points at distance 1 and 2
if (_rbf_tps_setup((0, 0, 0 \ 1, 0, 0 \ 2, 0, 0), 0)[1, 2] != 0) exit(9)
if (reldif(_rbf_tps_setup((0, 0, 0 \ 1, 0, 0 \ 2, 0, 0), 0)[1, 3], 4 * ln(2)) > 1e-15) exit(9)
five = (0.5, 1.25, 2 \ -1, 2, -3 \ 2.5, -0.75, 0.5 \ 1, 1, 4 \ -2, -1.5, 1)
want = (1.714242833371161, 1.4541662355898199, 8.3177661667193465, -0.18174231403213764, 18.132870294388496 \ 1.4541662355898199, 1.714242833371161, 29.583163667783985, 4.0235947810852517, 17.118983784863531 \ 8.3177661667193465, 29.583163667783985, 1.714242833371161, 4.436103606602984, 31.588731395551267 \ -0.18174231403213764, 4.0235947810852517, 4.436103606602984, 1.714242833371161, 20.77491871078233 \ 18.132870294388496, 17.118983784863531, 31.588731395551267, 20.77491871078233, 1.714242833371161)
if (mreldif(_rbf_tps_setup(five, 0.3), want) > 1e-13) exit(9)
// Shepard: 3 grid columns (xs) by 3 grid rows (ys); (1, 1) is a data point
R = _rbf_shepard(five, -2, (0 \ 1 \ 2.5), (-1 \ 1 \ 1.25))
want = (1.3503929208215015, 1.3924667967958109, 0.53575675294628622 \ 1.8453326124755127, 4, 1.9858437113118703 \ 1.7310642176560351, 3.497279738757805, 2.0608406915223045)
if (rows(R) != 3 | cols(R) != 3 | mreldif(R, want) > 1e-14 | R[2, 2] != 4) exit(9)
R = _rbf_shepard(five, -3.5, (0.25 \ -1.75), (0.5 \ 2 \ -2))
want = (2.5996881204326692, -0.59009241022719794 \ 1.5644640958739442, -2.8342907373217177 \ 1.2183003878265732, 0.99974715527830638)
if (rows(R) != 3 | cols(R) != 2 | mreldif(R, want) > 1e-14) exit(9)
// the first of two data points at one place wins
if (_rbf_shepard((0, 0, 5 \ 0, 0, 7 \ 1, 1, 9), -2, 0, 0) != 5) exit(9)
end
* the data may come from a view of the dataset
clear
input double(x y z)
0.5 1.25 2
-1 2 -3
2.5 -0.75 0.5
1 1 4
-2 -1.5 1
end
vima: five = (0.5, 1.25, 2 \ -1, 2, -3 \ 2.5, -0.75, 0.5 \ 1, 1, 4 \ -2, -1.5, 1)
vima: qv_view(V, ., ("x", "y", "z"))
vima: if (_rbf_tps_setup(V, 0.3) != _rbf_tps_setup(five, 0.3)) exit(9)
vima: if (_rbf_shepard(V, -2, (0 \ 1), 1) != _rbf_shepard(five, -2, (0 \ 1), 1)) exit(9)
* refusals, in the order the arguments are checked
vima: T = (0, 0, 1 \ 3, 0, 2 \ 0, 4, 3)
capture vima: x = _rbf_tps_setup(T, (0, 1))
if !(_rc == 3204) error 9
capture vima: x = _rbf_tps_setup(T, -1)
if !(_rc == 3001) error 9
capture vima: x = _rbf_tps_setup(T[1..2, .], 0)
if !(_rc == 3200) error 9
capture vima: x = _rbf_tps_setup(T[., 1..2], 0)
if !(_rc == 3200) error 9
capture vima: x = _rbf_tps_setup(T, "0")
if !(_rc == 3253) error 9
capture vima: x = _rbf_tps_setup(strofreal(T), 0)
if !(_rc == 3253) error 9
capture vima: x = _rbf_tps_setup(&T, 0)
if !(_rc == 3253) error 9
capture vima: x = _rbf_shepard(T, 0, 1, 1)
if !(_rc == 3001) error 9
capture vima: x = _rbf_shepard(T, 2, 1, 1)
if !(_rc == 3001) error 9
capture vima: x = _rbf_shepard(T, -2, (1, 2), 1)
if !(_rc == 3203) error 9
capture vima: x = _rbf_shepard(T, -2, 1, (1, 2))
if !(_rc == 3203) error 9
capture vima: x = _rbf_shepard(T[., 1..2], -2, 1, 1)
if !(_rc == 3001) error 9
capture vima: x = _rbf_shepard(J(0, 3, .), -2, 1, 1)
if !(_rc == 3001) error 9
capture vima: x = _rbf_shepard(T, -2, J(0, 1, .), 1)
if !(_rc == 3001) error 9
capture vima: x = _rbf_shepard(T, -2, 1, "1")
if !(_rc == 3253) error 9
capture vima: x = _rbf_shepard(T, (-2, -2), 1, 1)
if !(_rc == 3204) error 9
capture vima: x = _rbf_shepard(strofreal(T), -2, 1, 1)
if !(_rc == 3253) error 9

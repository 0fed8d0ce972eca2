* select(), qv_select(), order() and _collate(), with complex parts:
* conj(), Re(), Im() and C().
vima: X = (1, 2 \ 3, 4 \ 5, 6)
vima: if (select(X, J(3, 1, 1)) != X) exit(9)
vima: S = select(X, J(3, 1, 0)); if (rows(S) != 0 | cols(S) != 2) exit(9)
vima: if (select(X, (1 \ 0 \ .)) != (1, 2 \ 5, 6)) exit(9)
vima: if (select(X, (0, 1)) != (2 \ 4 \ 6)) exit(9)
vima: S = select(7, 0); if (rows(S) != 0 | cols(S) != 0) exit(9)
vima: if (select(("a", "b", "c"), (1, 0, 1)) != ("a", "c")) exit(9)
vima: if (select((1 + 1i \ 2), (0 \ 1)) != 2 + 0i) exit(9)
capture vima: select(X, (1, 0, 1))
if !(_rc == 3200) error 9
capture vima: select(X, J(2, 2, 1))
if !(_rc == 3201) error 9
vima: Y = (3, 1 \ 1, 2 \ 2, 1 \ 1, 1 \ ., 0)
vima: if (order(Y, (2, -1)) != (5 \ 1 \ 3 \ 4 \ 2)) exit(9)
vima: if (Y[order(Y, (2, -1)), ] != (., 0 \ 3, 1 \ 2, 1 \ 1, 1 \ 1, 2)) exit(9)
vima: if (order(Y, 1) != (2 \ 4 \ 3 \ 1 \ 5) & order(Y, 1) != (4 \ 2 \ 3 \ 1 \ 5)) exit(9)
vima: if (order(Y, J(1, 0, 0)) != (1 \ 2 \ 3 \ 4 \ 5)) exit(9)
vima: if (order((3 + 4i \ 1 \ -2i), 1) != (2 \ 3 \ 1)) exit(9)
vima: if (order(("b" \ "a" \ "c"), -1) != (3 \ 1 \ 2)) exit(9)
capture vima: order(Y, 3)
if !(_rc == 3300) error 9
capture vima: order(Y, (1 \ 2))
if !(_rc == 3202) error 9
capture vima: order(&Y, 1)
if !(_rc == 3256) error 9
vima: Z = (1, 2 \ 3, 4 \ 5, 6); _collate(Z, (3 \ 1 \ 2)); if (Z != (5, 6 \ 1, 2 \ 3, 4)) exit(9)
vima: Z = ("a" \ "b" \ "c"); _collate(Z, (2 \ 3 \ 1)); if (Z != ("b" \ "c" \ "a")) exit(9)
vima: Z = (1 + 1i \ 2); _collate(Z, (2 \ 1)); if (Z != (2 \ 1 + 1i)) exit(9)
capture vima: Z = (1 \ 2 \ 3); _collate(Z, (2 \ 1 \ 2))
if !(_rc == 3303) error 9
capture vima: Z = (1 \ 2); _collate(Z, (0 \ 1))
if !(_rc == 3300) error 9
* complex parts
vima: A = (1, 2); if (conj(A) != A | Im(A) != (0, 0) | Re(A) != A) exit(9)
vima: if (conj(1 + 2i) != 1 - 2i | Re(3 - 4i) != 3 | Im(3 - 4i) != -4) exit(9)
vima: if (Im((1, .)) != (0, 0)) exit(9)
vima: z = C(.a, 1); if (Re(z) != .a | Im(z) != .a) exit(9)
vima: z = C(1, .); if (Re(z) != . | Im(z) != .) exit(9)
vima: z = C(J(3, 1, 2), 1); if (rows(z) != 3 | z[2] != 2 + 1i) exit(9)
vima: z = C((1, 2)); if (!iscomplex(z) | Im(z) != (0, 0)) exit(9)
* two parts r-conform: a column and a row give every pair, a 1 x 1 fills
vima: z = C((1 \ 2 \ 3), (10, 20)); if (z != (1 + 10i, 1 + 20i \ 2 + 10i, 2 + 20i \ 3 + 10i, 3 + 20i)) exit(9)
vima: z = C((1, 2), (3 \ 4)); if (z != (1 + 3i, 2 + 3i \ 1 + 4i, 2 + 4i)) exit(9)
vima: z = C((1, 2 \ 3, 4), (5 \ .a)); if (z != (1 + 5i, 2 + 5i \ .a, .a) | Re(z[2, 1]) != .a | Im(z[2, 2]) != .a) exit(9)
foreach pair in "J(3, 1, 1), J(2, 1, 1)" "J(1, 3, 1), J(1, 2, 1)" "J(2, 3, 1), J(3, 2, 1)" "J(2, 3, 1), J(1, 2, 1)" {
    capture vima: C(`pair')
    if !(_rc == 3200) error 9
}
capture vima: C(1, 2, 3)
if !(_rc == 3000) error 9
capture vima: Re("a")
if !(_rc == 3251) error 9
capture vima: C(1i, 1)
if !(_rc == 3253) error 9
* qv_select() of a view: some rows give a list view onto the data
clear
set obs 4
generate double x = _n
generate double y = 10 * _n
vima: V = .; qv_view(V, ., ("x", "y")); W = .; qv_select(W, V, (0 \ 1 \ 0 \ 1)); if (W != (2, 20 \ 4, 40)) exit(9)
vima: W = .; qv_select(W, V, (0, 1)); if (W != (10 \ 20 \ 30 \ 40)) exit(9)
vima: W = .; qv_select(W, (1, 2 \ 3, 4), (1 \ 0)); if (W != (1, 2)) exit(9)
vima:
V = .
qv_view(V, ., ("x", "y"))
W = .; qv_select(W, V, (1 \ 0 \ 1 \ 0))
if (vima_representation(W) != "View2") exit(9)
end
replace x = 9 in 3
vima: if (W != (1, 10 \ 9, 30)) exit(9)

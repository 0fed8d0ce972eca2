* The optimizer's linear predictors: one equation's predictor, every
* equation's into a matrix or a view of the data, and the hold, shift and
* restore of one column.
clear
set obs 4
gen p1 = .
gen p2 = .
gen x = _n
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
X = (1, 2 \ 3, 4 \ 5, . \ 7, 8); b = (0.5, -1, 2, 10)
// Design columns in order, then the constant b(last), then the added constant.
ok(_mopt_xb(&X, 1, b, 1, 3, NULL, 0, 0.25) == (0.75 \ -0.25 \ . \ -2.25))
ok(_mopt_xb(&X, 0, b, 2, 3, NULL, 0, .) == (3 \ 5 \ . \ 9))
// Offsets add, exposures add their log; an exposure of 0 or less gives ".".
e = (1 \ exp(2) \ 0 \ -3)
ok(mreldif(_mopt_xb(&X, 0, b, 1, 2, &e, 0, 0), (-1.5 + 1 \ -2.5 + exp(2) \ . \ -4.5 - 3)) < 1e-15)
ok(mreldif(_mopt_xb(NULL, 1, b, 4, 4, &e, 1, 0), (10 \ 12 \ . \ .)) < 1e-15)
// Without design and offset: one row, the constant plus the added constant.
ok(_mopt_xb(NULL, 1, b, 4, 4, NULL, 0, 1) == 11)
ok(_mopt_xb(NULL, 0, b, 4, 4, NULL, 0, .) == 0)

// Two equations: (x1, x2, _cons) and a constant alone; the missing added
// constant is 0 and is left 0 in the caller's vector.
P = (&X, NULL); Hc = (1, 1); O = (NULL, &e); E = (0, 0); C = (., 0.5)
XB = J(4, 2, .)
_mopt_xbmat(P, Hc, b, O, E, C, XB)
ok(C == (0, 0.5))
ok(XB == (_mopt_xb(&X, 1, b, 1, 3, NULL, 0, 0), _mopt_xb(NULL, 1, b, 4, 4, &e, 0, 0.5)))
// The equations are the columns of P: a column of two pointers is one
// equation, the first.
Xa = (1, 2 \ 3, 4 \ 5, 6); Za = (1 \ 0 \ -1)
XBa = J(3, 1, -1)
_mopt_xbmat((&Xa \ &Za), 1, (0.1, 0.2, 0.3), NULL, 0, 0, XBa)
ok(mreldif(XBa, (0.8 \ 1.4 \ 2)) < 1e-15)
// Into a view: the dataset's variables receive the predictors.
Xv = (1 \ 2 \ 3 \ 4)
qv_view(V, ., ("p1", "p2"))
_mopt_xbmat((&Xv, NULL), (0, 1), (2, 3), (NULL, NULL), (0, 0), (0, 0), V)
// Hold, shift and restore give back M exactly, in arrays and views.
M = XB; h = .
_mopt_holdxbi(M, 1.9, h)
ok(h == XB[., 1])
_mopt_xbdelta(M, 1, 1e-7)
ok(M[., 1] != XB[., 1] & M[., 2] == XB[., 2])
_mopt_unholdxbi(M, 1, h)
ok(M == XB)
_mopt_xbdelta(M, 2, .)
_mopt_xbdelta(M, 2, 0)
ok(M == XB)
_mopt_holdxbi(V, 2, hv = .)
_mopt_xbdelta(V, 2, 0.5)
end
assert p1 == 2 * _n
assert p2 == 3.5
vima:
_mopt_unholdxbi(V, 2, hv)
end
assert p2 == 3
* Refusals.
capture vima: _mopt_xb(&X, 1, b, 0, 2, NULL, 0, 0)
if !(_rc == 3200) error 9
capture vima: _mopt_xb(&X, 1, b, 2, 5, NULL, 0, 0)
if !(_rc == 3200) error 9
capture vima: _mopt_xb(&X, 0, b, 1, 3, NULL, 0, 0)
if !(_rc == 3200) error 9
capture vima: _mopt_xb(X, 0, b, 1, 2, NULL, 0, 0)
if !(_rc == 3204) error 9
capture vima: _mopt_xbmat((NULL, NULL), (1, 0), (1), O, E, C, XB)
if !(_rc == 3200) error 9
capture vima: _mopt_xbmat(P, Hc, (1, 2, 3), O, E, C, XB)
if !(_rc == 3200) error 9
capture vima: _mopt_xbmat(P, Hc, b, O, E, C, J(4, 3, 0))
if !(_rc == 3200) error 9
* Per-equation rows longer than the columns of P, and a P with no pointer.
capture vima: _mopt_xbmat((&Xa \ &Za), (1, 1), (0.1, 0.2, 0.3, 10, 20), (NULL, &(1 \ 2 \ 3)), (0, 0), (0, 0), J(3, 2, -1))
if !(_rc == 3200) error 9
capture vima: _mopt_xbmat(J(0, 1, NULL), 1, (0.1), NULL, 0, 0, J(3, 1, -1))
if !(_rc == 3200) error 9
capture vima: _mopt_holdxbi(M, 0, h)
if !(_rc == 3300) error 9
capture vima: _mopt_xbdelta(M, 3, 1)
if !(_rc == 3300) error 9
capture vima: _mopt_unholdxbi(M, 1, J(3, 1, 0))
if !(_rc == 3200) error 9

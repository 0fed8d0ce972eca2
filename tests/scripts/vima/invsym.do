* invsym() and _invsym(): inverse and generalized inverse by sweeping,
* against numpy (svd_oracle.py), the order vector and its errors.
set obs 1
vima:
B = (4,1,2\1,5,1\2,1,6)
Bi = (0.30851063829787234, -0.04255319148936171, -0.09574468085106383 \ -0.04255319148936171, 0.2127659574468085, -0.02127659574468085 \ -0.09574468085106383, -0.02127659574468085, 0.20212765957446807)
if (mreldif(invsym(B), Bi) > 1e-14) exit(9)
if (invsym(B) != invsym(B)') exit(9)
// the lower triangle is never read
R = (4,1,2\99,5,1\-7,8,6)
if (invsym(R) != invsym(B)) exit(9)
// rank 2: the same generalized inverse with and without the order vector
S = (1,1,2\1,1,2\2,2,5)
if (mreldif(invsym(S), (5,0,-2\0,0,0\-2,0,1)) > 1e-14 | invsym(S)[2,2] != 0) exit(9)
if (invsym(S, 1) != (5,0,-2\0,0,0\-2,0,1)) exit(9)
if (invsym(S, (2.7\1)) != invsym(S, (2,1))) exit(9)
// a missing value anywhere: all missing
if (invsym((1,.\2,3)) != J(2,2,.)) exit(9)
if (invsym(J(3,3,0)) != J(3,3,0)) exit(9)
if (invsym((-1,0\0,4)) != (0,0\0,0.25)) exit(9)
E = invsym(J(0,0,.))
if (rows(E) != 0 | cols(E) != 0) exit(9)
// in place
C = B
_invsym(C)
if (C != invsym(B)) exit(9)
// a diagonal equal to its tolerance is swept
if (mreldif(invsym(1e-19), 1e19) > 1e-15 | invsym(1e-19*0.99) != 0) exit(9)
end
capture vima: invsym((1,2\2,1), (0))
assert _rc == 3300
capture vima: invsym((1,2\2,1), (1,1))
assert _rc == 3300
capture vima: invsym((1,2\2,1), (.))
assert _rc == 3300
capture vima: invsym((1,2\2,1), (1,2,1))
assert _rc == 3300
capture vima: invsym((1,2\2,1), (1,0\0,1))
assert _rc == 3201
capture vima: invsym((1,2\2,1), J(0,0,.))
assert _rc == 3201
capture vima: invsym((1,2,3))
assert _rc == 3205
capture vima: invsym(("a"))
assert _rc == 3253

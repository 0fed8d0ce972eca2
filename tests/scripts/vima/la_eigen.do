* The LA_* built-ins of the standard eigenproblem: workspace queries, the
* Hessenberg reduction and its factor, balancing, eigenvalues against
* numpy's (la_oracle.py), and the invalid-argument reports.
set obs 1
vima:
A = (4,1,2,0,1\1,3,0,1,2\2,0,5,1,0\0,1,1,2,1\3,2,0,1,6)
E = (0.7860326454702764, 2.1436247083569278, 2.6928723203473255, 5.7431145399123675, 8.634355785913087)
H = A
_flopin(H)
tau = .; work = .; info = .
LA_DGEHRD(., 1, 5, H, ., tau, work, 0, info)
if (rows(work) != 1 | cols(work) != 1 | info != 0 | work[1] < 4) exit(9)
LA_DGEHRD(., 1, 5, H, ., tau, work, work[1], info)
if (info != 0 | rows(tau) != 1 | cols(tau) != 4) exit(9)
// Q from the reflectors; Q'AQ is the Hessenberg form
Q = H
LA_DORGHR(5, 1, 5, Q, 5, tau, work, 0, info)
LA_DORGHR(5, 1, 5, Q, 5, tau, work, work[1], info)
if (info != 0) exit(9)
_flopout(Q)
T = Q'A*Q
if (mreldif(Q'Q, I(5)) > 1e-14 | abs(T[4,1]) > 1e-13 | abs(T[5,2]) > 1e-13) exit(9)
// eigenvalues and right eigenvectors, compared as a set
G = A
_flopin(G)
wr = .; wi = .; vl = .; vr = .
LA_DGEEV("N", "V", ., G, ., wr, wi, vl, 1, vr, 5, work, -1, info)
LA_DGEEV("N", "V", ., G, ., wr, wi, vl, 1, vr, 5, work, work[1], info)
if (info != 0 | wi != J(1,5,0) | rows(vl) != 5 | cols(vl) != 1) exit(9)
for (i = 1; i <= 5; i++) {
    ok = 0
    for (j = 1; j <= 5; j++) if (reldif(wr[j], E[i]) < 1e-12) ok = 1
    if (!ok) exit(9)
}
_flopout(vr)
for (j = 1; j <= 5; j++) if (mreldif(A*vr[.,j], wr[j]*vr[.,j]) > 1e-12) exit(9)
// a rotation: a complex pair
R = (0,-1\1,0)
_flopin(R)
LA_DGEEV("N", "N", ., R, ., wr, wi, vl, 1, vr, 1, work, 0, info)
LA_DGEEV("N", "N", ., R, ., wr, wi, vl, 1, vr, 1, work, work[1], info)
if (abs(wr[1]) > 1e-15 | abs(wi[1]) != 1 | wi[1] != -wi[2]) exit(9)
// the complex driver on the same rotation
Z = (0i,-1\1,0)
_flopin(Z)
w = .; rw = .
LA_ZGEEV("N", "N", ., Z, ., w, vl, 1, vr, 1, work, 0, rw, info)
LA_ZGEEV("N", "N", ., Z, ., w, vl, 1, vr, 1, work, 10, rw, info)
_flopout(w)
if (info != 0 | mreldif(abs(w), (1\1)) > 1e-15 | cols(rw) != 4) exit(9)
end
capture vima: A = (1,2\3,4); w = .; LA_DGEEV("v", "N", ., A, ., w, w2, v1, 1, v2, 1, wk, 0, inf)
assert _rc == 3930
* ILO out of range: the routine's own check, INFO left negative
vima: H = (1,2\3,4); tau = .; work = .; info = .
capture vima: LA_DGEHRD(., 6, 2, H, ., tau, work, 0, info)
assert _rc == 3930
vima: if (info != -2) exit(9)
capture vima: Q = 1; LA_DORGHR(., 1, 1, Q, ., J(1,0,0), work, 0, info)
assert _rc == 3930
* A workspace too large to make is an invalid argument: the statement ends
* with 3930, not with the failed allocation's code.
capture vima: H = (1,2\3,4); LA_DGEHRD(., 1, 2, H, ., tau, work, 2e9, info)
assert _rc == 3930
* balancing: ILO and IHI come back in existing scalars
vima: B = (1,100\0.01,1); _flopin(B); lo = 0; hi = 0; sc = .; info = .
vima: LA_DGEBAL("B", ., B, ., lo, hi, sc, info)
vima: if (info != 0 | lo != 1 | hi != 2 | cols(sc) != 2) exit(9)
capture vima: LA_DGEBAL("B", ., B, ., "x", hi, sc, info)
assert _rc == 3930
* LA_DLAMCH(): the relative machine precision, either case
vima: r = .; LA_DLAMCH("e", r); if (r != epsilon(1)/2) exit(9)
vima: LA_DLAMCH("O", r); if (!(r > 1e308)) exit(9)
capture vima: LA_DLAMCH("EE", r)
assert _rc == 3930
* LA_DGEHRD() runs timer 1 around its work. A normal return stops it: a timer
* on afterwards counts a second start.
vima: M = (4,1\1,3); H = M; tau = .; work = .; info = .
timer clear 1
vima: LA_DGEHRD(., 1, 2, H, ., tau, work, 0, info)
timer on 1
timer off 1
quietly timer list 1
assert r(nt1) == 2
* An argument error (a bad LDA, a string for the first argument) or a negative
* INFO (ILO out of range) leaves it running: timer on is then no new start,
* and the next normal return stops it with the one start.
vima: Bad = J(2,3,1)
foreach call in "., 1, 2, M, 7, tau, work, 0, info" `""x", 1, 2, Bad, ., tau, work, 0, info"' ///
    "., 6, 2, H, ., tau, work, 0, info" {
    timer clear 1
    capture vima: LA_DGEHRD(`call')
    assert _rc == 3930
    timer on 1
    quietly timer list 1
    assert r(nt1) == 1
    timer clear 1
    capture vima: LA_DGEHRD(`call')
    vima: H = M; LA_DGEHRD(., 1, 2, H, ., tau, work, 0, info)
    vima: if (timer_value(1)[2] != 1) exit(9)
    timer on 1
    timer off 1
    quietly timer list 1
    assert r(nt1) == 2
}

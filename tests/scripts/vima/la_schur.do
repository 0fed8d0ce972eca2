* The LA_* Hessenberg QR, Schur, triangular eigenvector and
* back-transformation built-ins: eigenvalues against numpy's (la_oracle.py),
* the Schur vectors, and the options that are ignored.
set obs 1
vima:
H = (4,1,0\1,5,1\0,1,6)
E = (3.2679491924311228, 5, 6.7320508075688772)
G = H
_flopin(G)
wr = .; wi = .; work = .; info = .
Z = J(3,3,0)
LA_DHSEQR("E", "N", ., 1, 3, G, ., wr, wi, Z, ., work, 0, info)
LA_DHSEQR("E", "N", ., 1, 3, G, ., wr, wi, Z, ., work, work[1], info)
if (info != 0 | wi != (0,0,0)) exit(9)
for (i = 1; i <= 3; i++) {
    ok = 0
    for (j = 1; j <= 3; j++) if (reldif(wr[j], E[i]) < 1e-12) ok = 1
    if (!ok) exit(9)
}
// the Schur driver: SORT and SELECT are ignored, SDIM is 0
S = H
_flopin(S)
sdim = .; vs = J(3,3,0)
LA_DGEES("V", "S", "anything", ., S, ., sdim, wr, wi, vs, ., work, 0, ., info)
LA_DGEES("V", "S", "anything", ., S, ., sdim, wr, wi, vs, ., work, work[1], ., info)
if (info != 0 | sdim != 0) exit(9)
_flopout(vs)
_flopout(S)
if (mreldif(vs'vs, I(3)) > 1e-14 | mreldif(vs*S*vs', H) > 1e-13) exit(9)
// JOBVS "N" makes VS N x 1
v1 = .
S = H
_flopin(S)
LA_DGEES("N", "N", ., ., S, ., sdim, wr, wi, v1, ., work, 30, ., info)
if (rows(v1) != 3 | cols(v1) != 1 | info != 0) exit(9)
// right eigenvectors of a triangular matrix
T = (2,1\0,3)
_flopin(T)
vl = J(2,2,0); vr = J(2,2,0); m = .
LA_DTREVC("R", "A", (1,1), ., T, ., vl, 2, vr, 2, 2, m, work, info)
if (info != 0 | m != 2) exit(9)
_flopout(vr)
T = (2,1\0,3)
if (mreldif(T*vr, vr:*(2,3)) > 1e-14) exit(9)
// back-transformation with job "N" leaves V as it is
V = (1,2\3,4)
LA_DGEBAK("N", "R", ., 1, 2, (1,1), ., V, ., info)
if (info != 0 | V != (1,2\3,4)) exit(9)
// reordering a Schur form: the selected eigenvalue moves to the top
T = (1,1,1\0,2,1\0,0,3)
_flopin(T)
sel = (0,0,1); q = .; s = .; sep = .; iw = .
LA_DTRSEN("N", "N", sel, ., T, ., q, ., wr, wi, m, s, sep, work, 0, iw, 0, info)
if (info != 0 | rows(work) != 1 | cols(work) != 1 | iw < 1) exit(9)
LA_DTRSEN("N", "N", sel, ., T, ., q, ., wr, wi, m, s, sep, work, 10, iw, 10, info)
if (info != 0 | m != 1 | reldif(wr[1], 3) > 1e-14 | wr[2] + wr[3] != 3) exit(9)
// inverse iteration: the right eigenvector of the selected eigenvalue 3 of
// the Hessenberg matrix T
T = (1,1,1\0,2,1\0,0,3)
Tl = T
_flopin(Tl)
vl = J(1,3,0); vr = J(1,3,0); wk = .; fl = .; fr = .
LA_DHSEIN("R", "N", "N", (0,0,1), ., Tl, ., (1,2,3), (0,0,0), vl, 3, vr, 3, 1, m, wk, fl, fr, info)
if (info != 0 | m != 1 | fr != 0 | cols(wk) != 15) exit(9)
if (mreldif(T*vr', 3*vr') > 1e-13) exit(9)
end
capture vima: LA_DGEBAK("N", "R", ., 1, 2, (1,1,1), 2, V, ., info)
assert _rc == 3930
capture vima: T = (2,1\0,3); LA_DTRSEN("N", "N", (1,0,1), ., T, ., q, ., wr, wi, m, s, sep, work, 10, iw, 10, info)
assert _rc == 3930
capture vima: T = (2,1\0,3); LA_DTREVC("R", "A", (1,1,1), ., T, ., vl, 2, vr, 2, 2, m, work, info)
assert _rc == 3930

* The LA_* built-ins of the generalized eigenproblem: balancing, reduction to
* generalized Hessenberg form and the QZ iteration, against scipy's
* eigenvalues of the pencil (la_oracle.py), and eigenvectors of a
* generalized triangular pair.
set obs 1
vima:
A = (4,1,0\1,5,1\0,1,6)
B = (2,1,0\0,3,1\0,0,4)
a = A; b = B
_flopin(a); _flopin(b)
lo = .; hi = .; ls = .; rs = .; work = .; info = .
LA_DGGBAL("N", ., a, ., b, ., lo, hi, ls, rs, work, info)
if (info != 0 | lo != 1 | hi != 3 | cols(work) != 18) exit(9)
q = J(3,3,0); z = J(3,3,0)
LA_DGGHRD("I", "I", ., 1, 3, a, ., b, ., q, ., z, ., info)
if (info != 0) exit(9)
ar = .; ai = .; be = .
LA_DHGEQZ("E", "N", "N", ., 1, 3, a, ., b, ., ar, ai, be, q, ., z, ., work, 0, info)
LA_DHGEQZ("E", "N", "N", ., 1, 3, a, ., b, ., ar, ai, be, q, ., z, ., work, work[1], info)
if (info != 0) exit(9)
re = ar:/be; im = ai:/be
if (reldif(re[1]+re[2]+re[3], 1.6249999999999987+1.624999999999999+1.6666666666666663) > 1e-13) exit(9)
if (abs(im[1]+im[2]+im[3]) > 1e-13) exit(9)
found = 0
for (j = 1; j <= 3; j++) if (reldif(re[j], 1.6666666666666663) < 1e-12 & im[j] == 0) found = 1
if (!found) exit(9)
// back-transformation with job "N" leaves V as it is
V = (1,2,3\4,5,6)
LA_DGGBAK("N", "R", ., 1, 3, (1,1,1), (1,1,1), ., V, ., info)
if (info != 0 | V != (1,2,3\4,5,6)) exit(9)
// right eigenvectors of the triangular pair (S, P) = (diag(2,3), I)
S = (2,0\0,3); P = (1,0\0,1); vl = J(2,2,0); vr = J(2,2,0); m = .
LA_DTGEVC("R", "A", (1,1), ., S, ., P, ., vl, 2, vr, 2, 2, m, work, info)
if (info != 0 | m != 2 | cols(work) != 12) exit(9)
if (abs(vr[1,2]) > 1e-15 | abs(vr[2,1]) > 1e-15) exit(9)
// reordering a generalized Schur pair: the selected pair moves to the top
S = (1,1,1\0,2,1\0,0,3); P = I(3)
_flopin(S); _flopin(P)
pl = .; pr = .; dif = .; iw = .; q = J(1,1,0); z = J(1,1,0)
LA_DTGSEN(0, 0, 0, (0,0,1), ., S, ., P, ., ar, ai, be, q, ., z, ., m, pl, pr, dif, work, 0, iw, 0, info)
LA_DTGSEN(5.7, 0, 0, (0,0,1), ., S, ., P, ., ar, ai, be, q, ., z, ., m, pl, pr, dif, work, 100, iw, 100, info)
if (info != 0 | m != 1 | reldif(ar[1]/be[1], 3) > 1e-14 | cols(dif) != 2) exit(9)
end
capture vima: LA_DTGSEN(6, 0, 0, (0,0,1), ., S, ., P, ., ar, ai, be, q, ., z, ., m, pl, pr, dif, work, 100, iw, 100, info)
assert _rc == 3930
capture vima: a = (1,2\3,4); b = (1,2\3,4\5,6); LA_DGGBAL("N", ., a, ., b, ., lo, hi, ls, rs, work, info)
assert _rc == 3930
capture vima: LA_DGGBAK("N", "R", ., 1, 3, (1,1), (1,1,1), ., V, ., info)
assert _rc == 3930
* a library argument error leaves the reordering's count M as it was; an
* INFO argument that was already a real scalar still receives INFO
vima: m = 77; info = 5; S2 = S; P2 = P
capture vima: LA_DTGSEN(0, 0, 0, (0,0,1), ., S2, ., P2, ., ar, ai, be, q, ., z, ., m, pl, pr, dif, work, 1, iw, 100, info)
assert _rc == 3930
vima: if (m != 77 | info != -22) exit(9)

* LA_DSYEVX() and LA_ZHEEVX(): all eigenvalues, a range of indices, the
* shapes they give, and the name in tracebacks without parentheses.
set obs 1
vima:
A = (4,1,2\1,5,1\2,1,6)
m = .; w = .; z = .; work = .; ifail = .; info = .
B = A
LA_DSYEVX("V", "A", "L", ., B, ., "x", J(0,0,.), "y", ., 0, m, w, z, ., work, 0, ., ifail, info)
B = A
LA_DSYEVX("V", "A", "L", ., B, ., "x", J(0,0,.), "y", ., 0, m, w, z, ., work, work[1], ., ifail, info)
if (info != 0 | m != 3 | ifail != (0,0,0) | rows(z) != 3) exit(9)
if (mreldif(w, (2.707598414775379, 4.3972950692970905, 7.895106515927531)) > 1e-13) exit(9)
_flopout(z)
if (mreldif(A*z, z:*w) > 1e-13) exit(9)
// indices 2 to 3: Z has 2 rows in the Vima layout, LDZ 7.9 is 7
B = A
LA_DSYEVX("N", "I", "U", 3, B, 3, ., ., 2, 3, 0, m, w, z, 7.9, work, 100, ., ifail, info)
if (info != 0 | m != 2 | rows(z) != 2 | cols(z) != 7) exit(9)
if (mreldif(w[(1,2)], (4.3972950692970905, 7.895106515927531)) > 1e-13) exit(9)
// Hermitian
H = (2, 1i \ -1i, 2)
_flopin(H)
rw = .
LA_ZHEEVX("N", "A", "L", ., H, ., 0, 0, 0, 0, 0, m, w, z, ., work, 50, rw, ., ifail, info)
if (info != 0 | mreldif(w, (1,3)) > 1e-14 | cols(rw) != 14) exit(9)
end
capture vima: B = (1,2\2,1); LA_DSYEVX("V", "X", "L", ., B, ., 0, 0, 0, 0, 0, m, w, z, ., work, 0, ., ifail, info)
assert _rc == 3930

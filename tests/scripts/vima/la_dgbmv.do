* LA_DGBMV(): the banded product in place, its transpose, and the routine's
* own argument errors, which leave Y unchanged without an error.
set obs 1
vima:
// F = (1,2,0\3,4,5\0,6,7): kl = ku = 1; band storage in the library layout
// (each column of F a row of A, leading dimension kl + ku + 1 = 3)
A = (0,1,3\2,4,6\5,7,0)
x = (1,1,1)
y = (10,20,30)
LA_DGBMV("N", 3, ., 1, 1, 1, A, ., x, 1, 0, y, 1)
if (y != (3,12,13)) exit(9)
y = (1,1,1)
LA_DGBMV("t", 3, ., 1, 1, 2, A, ., x, 1, 1, y, 1)
if (y != (9,25,25)) exit(9)
// a missing M: the routine refuses quietly and Y stays
y = (5,5,5)
LA_DGBMV("N", ., ., 1, 1, 1, A, ., x, 1, 0, y, 1)
if (y != (5,5,5)) exit(9)
end
capture vima: LA_DGBMV("N", 3, ., 1, 1, 1, A, ., x, 0, 0, y, 1)
assert _rc == 3930
capture vima: LA_DGBMV("N", 3, ., ., 1, 1, A, ., x, 1, 0, y, 1)
assert _rc == 3930
capture vima: LA_DGBMV("N", 3, ., 1, 1, 1, A, ., (1,1), 1, 0, y, 1)
assert _rc == 3930
* SPMATbandedmultfull(): the banded matrix in band form times a full matrix,
* against the full product; the band is left as it was.
vima:
F = (1,2,0,0\3,4,5,0\0,6,7,8\0,0,9,10)
B = (1,-2\0.5,3\-1,0.25\2,1)
bF = SPMATbandedmake(F, 1, 1)
keep = bF
if (mreldif(SPMATbandedmultfull(bF, 1, 1, B), F * B) > 1e-15) exit(9)
if (bF != keep) exit(9)
// a diagonal band multiplies the rows of B
if (SPMATbandedmultfull((2,3,4,5), 0, 0, B) != (2,-4\1.5,9\-4,1\10,5)) exit(9)
// no columns in B: an n x 0 result
C = SPMATbandedmultfull(bF, 1, 1, J(4,0,.))
if (rows(C) != 4 | cols(C) != 0) exit(9)
// a wide band: kl = 2, ku = 0
L = (1,0,0,0\2,3,0,0\4,5,6,0\0,7,8,9)
if (mreldif(SPMATbandedmultfull(SPMATbandedmake(L, 2, 0), 2, 0, B), L * B) > 1e-15) exit(9)
end
capture vima: SPMATbandedmultfull(bF, 4, 1, B)
assert _rc == 3001
capture vima: SPMATbandedmultfull(bF \ J(1,4,0), 1, 1, B)
assert _rc == 3001
capture vima: SPMATbandedmultfull(bF, 1, 1, B[1..3,.])
assert _rc == 3001
capture vima: SPMATbandedmultfull(bF, (1,1), 1, B)
assert _rc == 3204
capture vima: SPMATbandedmultfull(bF, 1, 1, "a")
assert _rc == 3253
capture vima: SPMATbandedmultfull(bF, ., 1, B)
assert _rc == 3001

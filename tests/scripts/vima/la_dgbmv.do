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

* matrix eigenvalues: real and imaginary components in the library's
* order, rows named real and complex, columns named like A's columns
matrix input R = (0, -1 \ 1, 0)
matrix colnames R = a b
matrix eigenvalues re im = R
matrix list re
matrix list im
* a triangular matrix has its diagonal as eigenvalues; the results may be
* named like the argument
matrix input T = (2, 0, 0 \ 1, 5, 0 \ 4, 3, -1)
matrix eigenvalues T im = T
matrix list T
matrix list im
* errors
matrix input N = (1, 2, 3 \ 4, 5, 6)
capture noisily matrix eigenvalues re im = N
if !(_rc == 503) error 9
matrix input M = (1, . \ 3, 4)
capture noisily matrix eigenvalues re im = M
if !(_rc == 504) error 9
capture noisily matrix eigenvalues re im = nosuch
capture noisily matrix eigenvalues re im R
capture noisily matrix eigenvalues re byte = R
matrix list re

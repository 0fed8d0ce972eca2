* matrix symeigen: eigenvalues descending, eigenvectors as columns with a
* nonnegative sum, X named by A's rows and e1..en, v by r1 and e1..en
matrix input A = (2, 1 \ 1, 2)
matrix symeigen X v = A
matrix list v
matrix input D = (1, 0, 0 \ 0, 3, 0 \ 0, 0, 2)
matrix symeigen X v = D
matrix list X
matrix list v
matrix input S = (4, 1, -2 \ 1, 2, 0 \ -2, 0, 3)
matrix rownames S = a b c
matrix symeigen X v = S
matrix list X
matrix list v
* a mirror within the symmetry tolerance counts as symmetric; the lower
* triangle is the one decomposed
matrix input N = (1, 1 \ 1.000000000001, 1)
matrix symeigen X v = N
matrix list v
* errors leave X and v as they were
matrix input R = (1, 2, 3 \ 4, 5, 6)
capture noisily matrix symeigen X v = R
matrix input Q = (1, 1.001 \ 1, 1)
capture noisily matrix symeigen X v = Q
matrix input M = (1, . \ ., 1)
capture noisily matrix symeigen X v = M
capture noisily matrix symeigen X v = nosuch
capture noisily matrix symeigen X v S
capture noisily matrix symeigen X _pi = S
capture noisily matrix symeigen X v = S S
matrix list v

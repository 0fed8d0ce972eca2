* C() joins a real and an imaginary part: a missing real part is copied to
* the imaginary part and a missing imaginary part to the real one.
vima: c = C((.b, 2, 5), (7, ., 6))
vima: if (Re(c) != (.b, ., 5) | Im(c) != (.b, ., 6)) exit(9)
* A row and a column make the matrix of every pair, each pair unified alone.
vima: c = C((., 2, 3), (1 \ .b))
vima: if (Re(c) != (., 2, 3 \ ., .b, .b) | Im(c) != (., 1, 1 \ ., .b, .b)) exit(9)

* C() joins a real and an imaginary part: a missing real part is copied to
* the imaginary part and a missing imaginary part to the real one.
vima: c = C((.b, 2, 5), (7, ., 6))
vima: if (Re(c) != (.b, ., 5) | Im(c) != (.b, ., 6)) exit(9)
* A row and a column do not make a matrix.
capture vima: C((1, 2, 3), (1 \ 2 \ 3))
if !(_rc == 3200) error 9

* What infile prints while it reads: the count, the truncation of a long
* value, unreadable numbers naming their cell, and a file that ends inside
* an observation.
file open f using notes.raw, write text
file write f "1 2" _n "3 4" _n "abc" _n
file write f _dup(250) "w" _n
file close f
infile x y using notes
infile str5 s using notes, clear
infile x using notes in 1/2, clear
file open f using short.raw, write text
file write f "1 2 3" _n "4 5" _n
file close f
infile x y z using short, clear

* podazazo, post and postclose build a dataset file row by row; the file is
* read back with use.
* The file is there from the declaration on, a dataset holding the rows of
* every block written so far (every(2): two rows a block).
podazazo sim str8 label double (mean sd) n using results, every(2)
quietly describe using results
if !(r(N) == 0 & r(k) == 4) error 9
post sim ("first") (1.5) (0.25) (10)
quietly describe using results
if !(r(N) == 0) error 9
post sim ("second") (2.5) (.) (20)
quietly describe using results
if !(r(N) == 2 & r(k) == 4) error 9
use results, clear
assert _N == 2 & label[2] == "second" & n[1] == 10
post sim ("a label too long") (3.5) (.b) (30)
use results, clear
assert _N == 2
postclose sim
use results, clear
if !(_N == 3) error 9
assert label[1] == "first" & label[3] == "a label "
assert mean[2] == 2.5 & sd[1] == 0.25 & sd[2] == . & sd[3] == .b
assert n[3] == 30
confirm double variable mean sd
confirm float variable n
confirm str8 variable label

* expressions see the data in memory at observation 1
clear
set obs 3
generate x = 10 * _n
podazazo h byte b int i using narrow
post h (x + 0.5) (x[3] * 1000)
post h (101) (.c)
post h (-100.9) (32740)
postclose h
use narrow, clear
assert b[1] == 10 & b[2] == . & b[3] == -100
assert i[1] == 30000 & i[2] == .c & i[3] == 32740

* a failed post writes the rows before it and ends the handle
podazazo h a b using failed
post h (1) (2)
capture post h (3)
if !(_rc == 198) error 9
capture postclose h
if !(_rc == 111) error 9
use failed, clear
if !(_N == 1 & a == 1 & b == 2) error 9

* the handle must be new, the file too unless replace is given
podazazo h a using twice
capture podazazo h a using other
if !(_rc == 110) error 9
confirm new file other.dta
capture podazazo g a using twice
if !(_rc == 602) error 9
capture podazazo g a a using third
if !(_rc == 110) error 9
confirm new file third.dta
podazazo g a using twice, replace
postutil clear
capture postutil describe h
if !(_rc == 111) error 9

* a podazazo with no rows is an empty dataset of its columns
podazazo e a b using empty, double
postclose e
use empty, clear
if _N != 0 error 9
confirm double variable a b

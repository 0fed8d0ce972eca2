* clear and its forms: each empties what it names and leaves the rest.
* While the data are empty, checks use if/error: assert has no observations to test.
program define setup, sclass
	clear
	set obs 4
	generate x = _n
	generate y = 2 * x + mod(_n, 3)
	label define yes 1 "yes"
	label values x yes
	matrix A = (1, 2)
	scalar s = 3
	quietly _regress y x
	sreturn local kept "s"
end
program define extra
	display "extra"
end

* clear alone: data and value labels only
setup
clear
if !(_N == 0 & c(k) == 0) error 9
capture label list yes
if !(_rc == 111) error 9
confirm matrix A
confirm scalar s
if !(e(N) == 4) error 9
if !("`s(kept)'" == "s") error 9
program list extra

* clear matrix: matrices and scalars
setup
clear matrix
assert _N == 4
capture confirm matrix A
assert _rc == 111
capture confirm scalar s
assert _rc == 111
assert e(N) == 4
assert "`s(kept)'" == "s"

* clear results: r(), e() with e(sample), s()
setup
summarize y
clear results
assert r(N) == .
assert e(N) == .
assert "`e(cmd)'" == ""
count if e(sample)
assert r(N) == 0
assert "`s(kept)'" == ""
confirm matrix A
assert _N == 4

* clear vima: no Vima workspace to empty, nothing else touched
setup
clear vima
assert _N == 4
confirm matrix A
assert e(N) == 4

* clear programs
setup
clear programs
capture program list extra
assert _rc == 111
capture program list setup
assert _rc == 111
assert _N == 4
confirm matrix A
assert e(N) == 4

* clear all and clear * empty everything
program define setup_all
	clear
	set obs 3
	generate z = _n
	generate w = mod(_n, 2)
	quietly _regress z w
	matrix B = (3)
	scalar t = 1
end
program define extra
	display "extra"
end
setup_all
clear all
if !(_N == 0 & c(k) == 0) error 9
capture confirm matrix B
if !(_rc == 111) error 9
capture confirm scalar t
if !(_rc == 111) error 9
if !(e(N) == .) error 9
capture program list extra
if !(_rc == 111) error 9

program define setup_all
	clear
	set obs 3
	generate z = _n
	generate w = mod(_n, 2)
	quietly _regress z w
	matrix B = (3)
	scalar t = 1
end
program define extra
	display "extra"
end
setup_all
clear *
if !(_N == 0 & c(k) == 0) error 9
capture confirm matrix B
if !(_rc == 111) error 9
capture confirm scalar t
if !(_rc == 111) error 9
if !(e(N) == .) error 9
capture program list extra
if !(_rc == 111) error 9

* anything else is a syntax error
capture clear nonsense
if !(_rc == 198) error 9
capture clear all programs
if !(_rc == 198) error 9

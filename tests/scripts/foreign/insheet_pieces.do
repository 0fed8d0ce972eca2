* A file of several megabytes is typed and loaded in pieces on several
* threads; every row must land in its own observation with its own values.
set obs 400000
generate long id = _n
generate double y = _n / 4
generate int g = mod(_n, 101) - 50
generate str16 s = "a,b" + string(_n)
replace s = `"q"x"' in 123457
replace y = . in 300001
outsheet using big.csv, comma
insheet using big.csv, clear
assert _N == 400000 & c(k) == 4
confirm long variable id
confirm float variable y
confirm byte variable g
confirm str9 variable s
assert id == _n
assert y == _n / 4 if _n != 300001
assert missing(y) if _n == 300001
assert g == mod(_n, 101) - 50
assert s == "a,b" + string(_n) if _n != 123457
assert s == `"q"x"' if _n == 123457

* The same without any double quote in the file: the shape is then counted
* by line ends and separators, piece by piece.
drop s
generate str12 s = "b" + string(_n)
outsheet using plain.csv, comma noquote
insheet using plain.csv, clear
assert _N == 400000 & c(k) == 4
confirm long variable id
assert id == _n
assert g == mod(_n, 101) - 50
assert s == "b" + string(_n)
assert missing(y) if _n == 300001

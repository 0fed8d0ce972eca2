* Separator, names and storage types decided from the file.
insheet using ab.csv, clear
assert c(k) == 2 & _N == 2
confirm byte variable a b
assert a[2] == 3 & b[1] == 2

insheet using types.csv, clear
confirm float variable f
confirm long variable l
confirm double variable d
confirm str2 variable s
confirm byte variable b
assert missing(b[2]) & f[2] == float(2.5) & missing(f[3]) & d[1] == 3000000000
insheet using types.csv, clear double
confirm double variable f
assert f[2] == 2.5
* a field of one blank makes the column a string; an empty field is missing
confirm str1 variable m

* Names made from the header line; labels keep the header text.
insheet using head.txt, clear
assert c(k) == 4
confirm variable income2009 v2 x v4
assert "`: variable label income2009'" == "Income 2009"
assert "`: variable label v2'" == "2009"
assert "`: variable label v4'" == "x"
assert "`: variable label x'" == ""
insheet using head.txt, clear case
confirm variable Income2009
* a varlist names the columns and the header is noted as ignored
insheet p q r s using head.txt, clear
assert p == 1 & s == 4 & _N == 1

* Tabs and commas on the first line: the next line decides.
insheet using tabsep.txt, clear nonames
assert c(k) == 2
assert v2[1] == "b,c" & v2[3] == "5,6,7"

* Quoted fields keep blanks and separators; a doubled quote is one quote;
* blank lines are skipped; a line end inside quotes reads as a blank.
insheet using quotes.csv, clear
assert _N == 4
assert q[1] == "  x,y  "
assert q[2] == `"say "hi""'
assert q[3] == "z"
assert q[4] == "two lines"
confirm str9 variable q

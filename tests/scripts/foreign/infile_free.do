* rc_is N: the last captured command ended with return code N.
program define rc_is
    if _rc != `1' {
        display as error "return code " _rc ", expected `1'"
        exit 9
    }
end

* infile in free format: values of one observation may span lines, a line
* may hold several observations, and commas switch to comma-separated values.
file open f using stream.raw, write text
file write f "1 2 3" _n "4 5 6" _n
file close f
infile x y using stream
assert _N == 3
assert x == 2*_n - 1 & y == 2*_n

* From the first comma on, two separators in a row give a missing value and
* a comma at the end of a line leaves the next variable missing.
file open f using commas.raw, write text
file write f "1,,3" _n "4,5,6" _n "7,8," _n
file close f
infile x y z using commas, clear
assert _N == 3
assert x[1] == 1 & y[1] == . & z[1] == 3
assert x[2] == 4 & y[2] == 5 & z[2] == 6
assert x[3] == 7 & y[3] == 8 & z[3] == .

* _skip drops values; in counts records of the file; if filters.
infile a _skip(2) b using stream, clear
assert _N == 2 & a[1] == 1 & b[1] == 4 & a[2] == 5 & b[2] == .
infile x y using stream in 2/3, clear
assert _N == 2 & x[1] == 3 & x[2] == 5
infile x y using stream if x > 1, clear
assert _N == 2 & x[1] == 3 & y[2] == 6

* A file ending inside an observation keeps it with the rest missing.
file open f using odd.raw, write text
file write f "1 2 3" _n
file close f
infile x y using odd, clear
assert _N == 2 & x[2] == 3 & y[2] == .

* Quoted values (double or single quotes) keep their blanks; a quoted
* number is read as the number.
file open f using quoted.raw, write text
file write f `""a b" "1" 'c d' 2"' _n
file close f
infile str10 s n using quoted, clear
assert s[1] == "a b" & n[1] == 1 & s[2] == "c d" & n[2] == 2

* A value of 300 characters keeps 244; one of exactly 244 is kept whole.
file open f using long.raw, write text
file write f _dup(300) "q" " 1" _n _dup(243) "r" "s 2" _n
file close f
infile str244 s n using long, clear
assert strlen(s[1]) == 244 & n[1] == 1
assert strlen(s[2]) == 244 & substr(s[2], 244, 1) == "s" & n[2] == 2

* byvariable(#): all values of the first variable, then of the second; a
* token beginning with ";" ends a variable early.
file open f using byvar.raw, write text
file write f "1 2 3 4 5 6" _n
file close f
infile x y using byvar, byvariable(3) clear
assert _N == 3 & x == _n & y == _n + 3
file open f using byvar2.raw, write text
file write f "1 ; 4 5 6" _n
file close f
infile x y using byvar2, byvariable(3) clear
assert _N == 3 & x[1] == 1 & x[2] == . & x[3] == . & y == _n + 3
capture infile x y using byvar if x > 1, byvariable(3) clear
rc_is 101
capture infile x y using byvar, byvariable(0) clear
rc_is 198

* automatic adds unreadable texts of a labelled variable to its label.
label define yn 1 yes 2 no
file open f using labels.raw, write text
file write f "1 yes" _n "2 no" _n "3 maybe" _n
file close f
infile x y:yn using labels, automatic clear
assert y == _n
assert "`: label yn 3'" == "maybe"
* Without automatic the label is still read, and unknown text is missing.
label drop yn
label define yn 1 yes 2 no
infile x y:yn using labels, clear
assert y[1] == 1 & y[2] == 2 & y[3] == .

* Numbers in every form the conversion accepts; missing codes stay.
file open f using numbers.raw, write text
file write f "1e3 .b -2.5 ." _n
file close f
infile a b c d using numbers, clear
assert a == 1000 & b == .b & c == -2.5 & d == .

* Line ends: CR LF and a lone CR separate lines as LF does; byte 255 is an
* ordinary character of a value.
file open f using ends.raw, write binary replace
file write f %1bu (49) %1bu (13) %1bu (10) %1bu (50) %1bu (13) %1bu (51) %1bu (13)
file write f %1bu (255) %1bu (13)
file close f
infile str3 s using ends, clear
assert _N == 4 & s[1] == "1" & s[2] == "2" & s[3] == "3" & s[4] == char(255)
file open f using crcomma.raw, write binary replace
file write f %1bu (49) %1bu (44) %1bu (13) %1bu (51) %1bu (44) %1bu (52) %1bu (13)
file close f
infile x y using crcomma, clear
assert _N == 2 & x[1] == 1 & y[1] == . & x[2] == 3 & y[2] == 4

* The empty-dataset rule, a list of skips only, and a missing file, which
* leaves no variables behind.
capture infile x y using stream
rc_is 18
capture infile _skip using stream, clear
rc_is 102
capture infile q r using nosuch, clear
rc_is 601
confirm new variable q r

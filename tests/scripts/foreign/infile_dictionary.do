* infile with a dictionary: free and fixed fields, implied decimals,
* column directives, several lines per observation, EBCDIC data, and the
* failures of the dictionary language.
program define rc_is
    if _rc != `1' {
        display as error "return code " _rc ", expected `1'"
        exit 9
    }
end

* Data after the dictionary: a free field ends at the next blank, then fixed
* fields follow it; %5.2f places two implied decimals.
file open f using people.dct, write text
file write f "dictionary {" _n "  int id" _n `"  str10 name %10s "Family name""' _n
file write f "  float x %5.2f" _n "}" _n
file write f "   12 Smith    12345" _n "   7  Lee         5" _n "12Smith" _n
file close f
infile using people
assert _N == 3
assert id[1] == 12 & name[1] == "Smith" & x[1] == float(123.45)
assert id[2] == 7 & name[2] == "Lee" & x[2] == float(.05)
assert id[3] == . & name[3] == ""
assert "`: variable label name'" == "Family name"
assert "`: type id'" == "int" & "`: type name'" == "str10"

* Implied decimals pad with zeros; a field holding a point reads as it stands;
* blanks inside a fixed numeric field are dropped.
file open f using decimals.dct, write text
file write f "dictionary {" _n "double a %6.4f" _n "double b %8.5f" _n "double c %4.2f" _n
file write f "double d %3f" _n "}" _n "    12     123 1.51 2 " _n
file close f
infile using decimals, clear
assert a == .0012 & b == .00123 & c == 1.5 & d == 12

* Under version control below 3 an empty field reads as ".", strings too.
file open f using blank.dct, write text
file write f "dictionary {" _n "str3 s %3s" _n "x %2f" _n "}" _n "   12" _n
file close f
version 2: infile using blank, clear
assert s == "." & x == 12
infile using blank, clear
assert s == "" & x == 12

* _column and _skip place fields; tabs count to the next multiple of 8.
file open f using columns.dct, write text
file write f "dictionary {" _n "_column(5) a %2f _skip(2) b %3f" _n "}" _n
file write f "....12..345" _n
file close f
infile using columns, clear
assert a == 12 & b == 345
file open f using tabs.dct, write text
file write f "dictionary {" _n "a %1f" _n "_column(9) b %2f" _n "}" _n "1" _tab "23" _n
file close f
infile using tabs, clear
assert a == 1 & b == 23

* _lines(2) with _line(2): two lines per observation, the data in another
* file named by the dictionary; the last line needs no line end.
file open f using twolines.dct, write text
file write f "infile dictionary using twolines.txt {" _n "_lines(2)" _n "a %2f" _n
file write f "_line(2) b %3f" _n "}" _n
file close f
file open f using twolines.txt, write text
file write f "12" _n "345" _n "67" _n "890"
file close f
infile using twolines, clear
assert _N == 2 & a[2] == 67 & b[2] == 890
* Ending inside an observation keeps it, with the message, and succeeds.
file open f using cut.txt, write text
file write f "12" _n "345" _n "67" _n
file close f
infile using twolines, using(cut.txt) clear
assert _N == 2 & a[2] == 67 & b[2] == .
* in counts observations of the file; if filters.
infile using twolines in 2, clear
assert _N == 1 & a == 67
infile using twolines if b > 400, clear
assert _N == 1 & b == 890

* _firstlineoffile skips a header; lone CR line ends are line ends.
file open f using crdata.dct, write text
file write f "dictionary using crdata.txt {" _n "_first(2)" _n "x" _n "}" _n
file close f
file open f using crdata.txt, write binary
file write f %4s "head" %1bu (13) %1bu (55) %1bu (13) %1bu (56) %1bu (13) %1bu (10) %1bu (57)
file close f
infile using crdata, clear
assert _N == 3 & x == _n + 6

* EBCDIC: F1 F2 is "12", 40 a blank and 25 a line end.
file open f using ebcdic.dct, write text
file write f "dictionary using ebcdic.bin {" _n "a %2f" _n "str2 b %2s" _n "}" _n
file close f
file open f using ebcdic.bin, write binary
file write f %1bu (241) %1bu (242) %1bu (64) %1bu (193) %1bu (37)
file write f %1bu (244) %1bu (245) %1bu (194) %1bu (195) %1bu (37)
file close f
infile using ebcdic, ebcdic clear
assert _N == 2 & a[1] == 12 & b[1] == "A" & a[2] == 45 & b[2] == "BC"
* Fixed records of _lrecl bytes instead of lines.
file open f using records.dct, write text
file write f "dictionary using records.bin {" _n "_lrecl(3)" _n "a %1f" _n "b %2f" _n "}" _n
file close f
file open f using records.bin, write text
file write f "123456789"
file close f
infile using records, clear
assert _N == 3 & a == 3 * _n - 2 & b == a * 11 + 12

* automatic adds texts to the value label named in the dictionary.
file open f using auto.dct, write text
file write f "dictionary {" _n "x:kind" _n "}" _n "low" _n "high" _n "low" _n
file close f
infile using auto, automatic clear
assert x[1] == 1 & x[2] == 2 & x[3] == 1
assert "`: label kind 2'" == "high"

* A line longer than the line buffer is "record too long" (611): into an
* empty dataset what was read before it stays; with clear over data in
* memory those data stay as they were.
file open f using long.dct, write text
file write f "dictionary {" _n "x %4.2f" _n "}" _n "1234" _n
forvalues i = 1/110 {
    file write f _dup(5000) "9"
}
file write f _n "5678" _n
file close f
local n = _N
capture infile using long, clear
rc_is 611
assert _N == `n' & _N != 1
clear
capture infile using long
rc_is 611
assert _N == 1 & x == float(12.34)

* Failures of the dictionary language.
file open f using nodict.dct, write text
file write f "data {" _n "x" _n "}" _n
file close f
capture infile using nodict, clear
rc_is 613
file open f using strlabel.dct, write text
file write f "dictionary {" _n "str5 s:lab" _n "}" _n
file close f
capture infile using strlabel, clear
rc_is 614
file open f using lines.dct, write text
file write f "dictionary {" _n "_lines(2)" _n "_line(3) x" _n "}" _n
file close f
capture infile using lines, clear
rc_is 614
file open f using empty.dct, write text
file write f "dictionary {" _n "}" _n
file close f
capture infile using empty, clear
rc_is 614
file open f using fmt.dct, write text
file write f "dictionary {" _n "x %5.5f" _n "}" _n
file close f
capture infile using fmt, clear
rc_is 120
file open f using open.dct, write text
file write f "dictionary {" _n "x" _n
file close f
capture infile using open, clear
rc_is 612
* A data file that does not exist: 614, unless using() names another.
file open f using gone.dct, write text
file write f "dictionary using gone.txt {" _n "x" _n "}" _n
file close f
capture infile using gone, clear
rc_is 614
* The failed load left the data in memory as they were.
confirm variable x
infile using gone, using(cut.txt) clear
assert _N == 3 & x[2] == 345
capture infile x using gone
rc_is 18
capture infile using nosuch, clear
rc_is 601

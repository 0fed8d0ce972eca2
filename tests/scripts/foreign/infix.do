* infix: fixed columns from the command line or from a specification file.
program define rc_is
    if _rc != `1' {
        display as error "return code " _rc ", expected `1'"
        exit 9
    }
end

file open f using fixed.raw, write text
file write f "123Smith     45" _n "  7Al         9" _n
file close f
infix id 1-3 str name 4-13 age 14-15 using fixed
assert _N == 2
assert id[1] == 123 & name[1] == "Smith" & age[1] == 45
assert id[2] == 7 & name[2] == "Al" & age[2] == 9
assert "`: type name'" == "str10" & "`: type id'" == "float"

* A range of names shares the columns evenly; blanks inside a numeric field
* are dropped ("1 2" reads 12).
file open f using digits.raw, write text
file write f "1 2345678901" _n
file close f
infix v1-v5 1-10 using digits, clear
assert v1 == 1 & v2 == 23 & v3 == 45 & v4 == 67 & v5 == 89
infix a 1-3 using digits, clear
assert a == 12
capture infix a b 1-5 using digits, clear
rc_is 614

* The storage type follows the width: one column makes a byte, a string
* takes its column count.
infix x 1 str s 1 str20 t 1-5 double d 3-4 using digits, clear
assert "`: type x'" == "byte" & "`: type s'" == "str1" & "`: type t'" == "str5"
assert "`: type d'" == "double" & d == 23 & t == "1 234" & x == 1 & s == "1"

* Two lines per observation, by line numbers or with "/".
file open f using two.raw, write text
file write f "12" _n "345" _n "67" _n "890" _n
file close f
infix 2 lines a 1-2 2: b 1-3 using two, clear
assert _N == 2 & a[1] == 12 & b[1] == 345 & a[2] == 67 & b[2] == 890
infix a 1-2 / b 1-3 using two, clear
assert _N == 2 & a[2] == 67 & b[2] == 890
infix a 1-2 b 2:1-3 using two in 2, clear
assert _N == 1 & a == 67 & b == 890
infix 2 first a 1-2 using two, clear
assert _N == 3 & a[1] == 34

* A specification file; the data after the closing brace, in the file it
* names, or in the file of using().
file open f using spec.dct, write text
file write f "infix dictionary {" _n "* the first two columns" _n "a 1-2" _n "}" _n "42" _n
file close f
infix using spec, clear
assert _N == 1 & a == 42
file open f using named.dct, write text
file write f "infix dictionary using two.raw {" _n "2 lines" _n "a 1:1-2" _n "b 2:1-3" _n "}" _n
file close f
infix using named, clear
assert _N == 2 & b[1] == 345
infix using named, using(fixed) clear
assert _N == 1 & a == 12 & b == 7

* Failures: no dictionary word (613), bad columns or words (614), a missing
* data file.
file open f using nodict.dct, write text
file write f "infix {" _n "a 1-2" _n "}" _n
file close f
capture infix using nodict, clear
rc_is 613
file open f using badword.dct, write text
file write f "infix dictionary {" _n "a 1-2" _n "3 widgets" _n "}" _n
file close f
capture infix using badword, clear
rc_is 614
file open f using gone.dct, write text
file write f "infix dictionary using gone.raw {" _n "a 1-2" _n "}" _n
file close f
capture infix using gone, clear
rc_is 614
foreach spec in "a 3-1" "a 0-2" "1-2" "a b" "a 2 / / b 1 3: c 1 1 lines" {
    capture infix `spec' using two, clear
    rc_is 614
}
capture infix a 1-2 using nosuch, clear
rc_is 601
* The failed load left the data in memory as they were.
confirm variable a
infix a 1-2 using two, clear
capture infix a 1-2 using two
rc_is 18

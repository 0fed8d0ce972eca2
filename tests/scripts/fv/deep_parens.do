* Factor-variable lists nested deeper in parentheses or operator groups than
* the reader takes are refused with the system limit (1000), and the session
* goes on; nesting up to the limit still reads.
quietly set obs 3
generate y = _n
generate a = _n
foreach case in paren101 paren30000 group101 group30000 bound101 bound30000 {
    capture noisily do `case'.do
    if _rc != 1000 {
        display as error "`case': r(" _rc ")"
        exit 9
    }
}
do paren100.do
assert "`r(varlist)'" == "a"
do group100.do
assert "`r(varlist)'" == "1b.a 2.a 3.a"

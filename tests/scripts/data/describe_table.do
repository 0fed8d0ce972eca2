* the variable table of _describe, in its layouts
set obs 1200
generate byte small = mod(_n, 7)
generate int medium = _n
generate double a_rather_long_variable_name = _n / 3
generate str10 name = "n" + string(_n)
generate long code = _n * 1000
format code %tcDD-Mon-CCYY_HH:MM:SS
format medium %-20.0fc
char medium[note0] 1
sort name small
_describe
_describe, short
_describe medium name, numbers
_describe code a_rather_long_variable_name, fullnames
_describe, detail nodate

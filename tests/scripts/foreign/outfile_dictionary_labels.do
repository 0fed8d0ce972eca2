* outfile, dictionary writes each variable label in quotes; a label the
* dictionary cannot hold whole (a line break, "') is left out, with a note,
* rather than read back as entries of their own. The others come back as
* they were, $ and backquotes included (a dictionary expands no macros).
clear
set obs 2
generate x = _n
generate y = 2 * _n
generate z = 3 * _n
vima: qv_varlabel(1, "a" + char((34, 39)) + " q")
vima: qv_varlabel(2, "b" + char(10) + "double w")
vima: qv_varlabel(3, "cost in " + char(36) + "US, " + char(96) + "x' and " + char(34) + "q" + char(34))
outfile using d.dct, dictionary replace
clear
infile using d.dct
assert c(k) == 3 & _N == 2
assert x[2] == 2 & y[2] == 4 & z[2] == 6
assert `"`: variable label x'"' == "" & `"`: variable label y'"' == ""
vima: qv_global("ZOK", strofreal(qv_varlabel(3) == "cost in " + char(36) + "US, " + char(96) + "x' and " + char(34) + "q" + char(34)))
assert "$ZOK" == "1"
* A date variable is declared as a string as wide as its dates, so the
* dictionary reads back with the dates as their text.
clear
set obs 2
generate d = mdy(3, 4, 2010) + _n
format d %td
generate double t = d * 86400000
format t %tc
generate x = _n
outfile using dates.dct, dictionary replace
clear
infile using dates.dct
assert c(k) == 3 & _N == 2
confirm str9 variable d
confirm str18 variable t
assert d[1] == "05mar2010" & t[2] == "06mar2010 00:00:00" & x[2] == 2

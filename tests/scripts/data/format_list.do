* format: assigning in either order, listing nine variables in groups, the
* listing of long formats only, and the errors.
set obs 1
generate a = 1
generate b = 1
generate c = 1
generate d = 1
generate e = 1
generate f = 1
generate g = 1
generate h = 1
generate i = 1
generate str5 s = "x"
format
format a %9.2f b
format %12.4e c d
format a-i
format e %tcDDmonCCYY_HH:MM:SS
format
capture format a s %9.0g
display _rc
capture format s %9.0g
display _rc
capture format a %9.0s
display _rc
capture format a
display _rc
capture format a %junk
display _rc
format s %-5s
format s

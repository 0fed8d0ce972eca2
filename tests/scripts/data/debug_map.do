* debug map reports the named-object store: the totals found by walking the
* hash chains and the kind lists (equal in a sound store), the back-pointer
* checks, the summaries of both families of lists and then the map itself,
* in that order.
global kept "a value"
scalar s = 2
matrix m = (1, 2 \ 3, 4)
log using map.log, text replace
debug map
log close
local want `""n1=" "n2=" "checking name back pointers" "checking type back pointers" "Queue summary:" "      used = " "Type summary:" "      used = " "Map:""'
local n : word count `want'
local next 1
local n1 ""
local failures 0
file open f using map.log, read text
file read f line
while r(eof) == 0 {
	if `next' <= `n' {
		local w : word `next' of `want'
		if substr(`"`macval(line)'"', 1, length("`w'")) == "`w'" {
			local next = `next' + 1
			if "`w'" == "n1=" local n1 = subinstr(substr(`"`macval(line)'"', 4, .), "total1=", "", 1)
			if "`w'" == "n2=" & subinstr(substr(`"`macval(line)'"', 4, .), "total2=", "", 1) != "`n1'" exit 9
		}
	}
	if strpos(`"`macval(line)'"', "failure") | strpos(`"`macval(line)'"', "totals not equal") local failures = `failures' + 1
	file read f line
}
file close f
* Every part came, in order, and no check failed.
if `next' != `n' + 1 exit 9
if `failures' != 0 exit 9
* The objects made above are counted.
if real(substr("`n1'", 1, strpos("`n1'", " ") - 1)) < 3 exit 9

* saveold, which File > Save As queues for the second file type, writes the
* old format (release 113) with the options of save: replace, nolabel, all;
* without a name it saves under the dataset's own name.
program define release
	args file
	tempname fh
	file open `fh' using `"`file'"', read binary
	file read `fh' %1bu r
	file close `fh'
	global release = r
end

set obs 3
gen x = _n
label define l 1 one 2 two
label values x l
saveold "old data"
release "old data.dta"
assert $release == 113
save "new data"
release "new data.dta"
assert $release == 115

capture saveold "old data"
assert _rc == 602
saveold "old data", replace nolabel
use "old data", clear
* nolabel leaves the value labels out (the variable keeps the name of its set)
capture label list l
assert _rc == 111
assert _N == 3 & x[3] == 3

* without a name: the name the data came from
use "new data", clear
saveold, replace
release "new data.dta"
assert $release == 113
use "new data", clear
label list l

saveold third, all
confirm file third.dta
capture saveold fourth, orphans
assert _rc == 198
capture confirm file fourth.dta
assert _rc == 601

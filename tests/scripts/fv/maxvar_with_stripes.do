* set maxvar is refused while any stripe exists: those of e(b), of r()
* matrices and of held estimates count as user matrices do
local mv = c(maxvar)
local other = `mv' + 100
set obs 6
gen y = _n
gen x = mod(_n, 3)
quietly regress y x
drop _all
capture noisily set maxvar `other'
assert _rc == 4 & c(maxvar) == `mv'

* only the stripe of an r() matrix
set obs 6
gen x = mod(_n, 3)
ereturn clear
_fvsum x
drop _all
capture confirm matrix e(b)
assert _rc
capture noisily set maxvar `other'
assert _rc == 4 & c(maxvar) == `mv'

* only held estimates
clear results
set obs 6
gen y = _n
gen x = mod(_n, 3)
quietly regress y x
_estimates hold kept
drop _all
capture noisily set maxvar `other'
assert _rc == 4 & c(maxvar) == `mv'
_estimates drop kept

* with every stripe gone the setting changes
set maxvar `other'
assert c(maxvar) == `other'
set maxvar `mv'

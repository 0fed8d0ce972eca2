* A setting frozen with `once` stays frozen until the debug unlock answers
* its challenge: `set virtual` gives r(p1) and r(p2), the response mixed from
* them clears the frozen marks; a wrong or late answer only forgets it.
set niceness 5, once
capture noisily set niceness 6
assert _rc == 791
set debug on
set virtual
local p1 = r(p1)
local p2 = r(p2)
assert `p1' > 0 & `p2' >= 0 & `p2' < 86400
set virtual 1
capture set niceness 6
assert _rc == 791
set virtual `=mod(`p1' * 7919 + `p2' * 104729 + 4099, 999983)'
capture set niceness 6
assert _rc == 791
set virtual
set virtual `=mod(r(p1) * 7919 + r(p2) * 104729 + 4099, 999983)'
set niceness 6
assert c(niceness) == 6
* without debug, virtual is an ignored on/off setting
set debug off
set virtual on
capture set virtual
assert _rc == 100

* The ado-path is the global macro S_ADO alone: dropped or empty it finds
* nothing, neither ado-files to load nor schemes; given back it finds them.
local keep $S_ADO
global S_ADO ""
capture hereprog
assert _rc == 199
capture set scheme mine
assert _rc == 111
macro drop S_ADO
capture hereprog
assert _rc == 199
capture set scheme mine
assert _rc == 111
global S_ADO `"`keep'"'
hereprog
set scheme mine
assert "`c(scheme)'" == "mine"

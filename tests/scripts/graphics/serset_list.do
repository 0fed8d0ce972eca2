set obs 3
gen y = _n
gen x = _n * 2
serset create y x
serset create x
serset dir
serset 1
serset discard
serset dir
serset
di r(id)
serset 0
serset dir
serset
di r(id)
capture noisily serset c
capture noisily serset create y x, omitanymiss omitnothing
capture noisily serset 7
capture noisily serset reset_id 1
capture noisily local v : serset varnum nosuch
capture noisily local v : serset varnum 5
serset drop _all
capture noisily serset use

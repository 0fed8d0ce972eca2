* list of many variables in the display form: the layout's internal area is
* as large as the layout needs (272 float variables once needed more than the
* estimate and failed with r(1000)); ALLOC2() still fixes the area's size,
* and the message it gives names the option as it works.
set obs 3
forvalues i = 1/271 {
    quietly generate v`i' = `i'
}
list in 1/3
quietly generate v272 = 272
list in 1/3
list in 1/3, clean
forvalues i = 273/3000 {
    quietly generate v`i' = `i'
}
list in 1/3
list v1-v300 in 2, noobs
* a fixed area too small for the layout is refused, and the advice works as printed
capture noisily list in 1, ALLOC2(100)
assert _rc == 1000
list in 1, ALLOC2(1000000)

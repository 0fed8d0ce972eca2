* The console program has no SEM Builder windows: a diagram drawn with
* `gdi init ..., sem` stays headless, so discard and vima clear are allowed,
* and exit is not held back by a diagram with unsaved changes.
set obs 1
gdi init 6 4 255 255 255, sem name(d1)
gdi objectbgn rectangle
gdi rectangle 1000 1000 5000 4000
gdi objectend
gdi end
_sedi dirty d1 1
_sedi toolbar d1 sg__latvar
_sedi propsheet_add d1 Node Name x "the name"
capture noisily discard
assert _rc == 0
capture noisily vima clear
assert _rc == 0
exit, clear

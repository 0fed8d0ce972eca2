* edit and browse in batch mode: the request is ignored with its message
* and 0, whatever the arguments.
set obs 2
generate x = 1
foreach cmd in edit browse {
	foreach args in "" "x" "nosuch" "x if x > 0 in 1/2, nolabel" ", detail" {
		capture noisily `cmd' `args'
		assert _rc == 0
	}
}

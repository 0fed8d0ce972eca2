* varmanage in batch mode: arguments fail with the parser's code and open
* nothing; alone it is the note of 8001 and 0. The value-label manager's
* command is the note of 8002 and 0.
set obs 2
generate price = 1
capture noisily varmanage
assert _rc == 0
foreach args in "price" "if price" "in 1" ", detail" "x y" {
	capture varmanage `args'
	assert _rc == 101
}
capture noisily labeldefine_dlg
assert _rc == 0
capture labeldefine_dlg extra
assert _rc == 198
capture notes_dlg nosuchvar
assert _rc == 111
notes_dlg price
notes_dlg

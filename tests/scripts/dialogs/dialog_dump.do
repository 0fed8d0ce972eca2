* The readable dump of a parsed dialog (_dialog create, debug).
_dialog create full, debug
* the parsed statements reach the dialog object
quietly set obs 1
class inspect .full_dlg._dlg_modal
assert r(value) == 1
class inspect .full_dlg._dlg_asynchronous
assert r(value) == 0
class inspect .full_dlg.hlp1.uaction
assert "`r(value)'" == "help full##|_new"
class inspect .full_dlg._dlg_btncopy
assert "`r(value)'" == "copy1"
class inspect .full_dlg.more.lb1.contents
assert "`r(value)'" == "mylist"
class inspect .full_dlg.more.lb1.values_spec
assert "`r(value)'" == "myvals"
class inspect .full_dlg.go[1]
assert `"`r(value)'"' == `"put "go""'

* The class files that built-in commands ask for by name come with the
* program: no null.class is among this case's files.
quietly set obs 1
capture confirm file null.class
assert _rc == 601
_dialog create shipped
class inspect .shipped_dlg._dc_symbols[1]
assert "`r(value)'" == "Default"
class inspect .shipped_dlg._dv_symbols[1]
assert "`r(value)'" == ""
class inspect .shipped_dlg._dc_colors[2]
assert "`r(value)'" == "Custom"
* the style catalogue lives in an object of class null
.n = .null.new
assert "`.n.classname'" == "null"

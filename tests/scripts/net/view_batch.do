* In batch mode the view commands print nothing and succeed; view and help
* run the shipped programs _view_helper and help, so both must be found.
log using inner.log, text replace
_view mydata.log
view mydata.log
help regress
_view
log close
* The inner log holds only the commands themselves.
file open f using inner.log, read text
local shown 0
file read f line
while r(eof) == 0 {
	if strpos(`"`macval(line)'"', "line one") local shown 1
	file read f line
}
file close f
if `shown' != 0 exit 9

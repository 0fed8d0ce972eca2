* the odbc command's dispatch, _setauth, dialog() and the driver's diagnostics
quietly set obs 1
capture odbc
assert _rc == 198
capture odbc l
assert _rc == 101
capture odbc frob
assert _rc == 101
* q is query (here: no source named), in is insert
capture odbc q, dialog(sometimes)
assert _rc == 198
capture odbc describe t, dsn(orvextest) dialog(sometimes)
assert _rc == 198
odbc describe t, dsn(orvextest) dialog(complete)
capture odbc _setauth aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
assert _rc == 198
odbc _setauth aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
capture odbc _setauth alice secret extra
assert _rc == 198
capture odbc _setauth alice bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
assert _rc == 198
odbc _setauth
* a failing statement: diagnostics, r(sqlerror), ODBC_ERR_MSG
capture noisily odbc exec("select * from nosuch"), dsn("orvextest")
assert _rc == 682
assert r(sqlerror) == -1
assert strpos("`.__ODBC_INFO.ODBC_ERR_MSG'", "no such table: nosuch") > 0
* a data source that does not exist
capture odbc describe t, dsn(nosuch)
assert _rc == 682

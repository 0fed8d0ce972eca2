* odbc list, query and describe over the SQLite data source orvextest
quietly set obs 1
set linesize 255
odbc list
assert "`.__ODBC_INFO.DSLABEL[1]'" == "<Select one>"
assert "`.__ODBC_INFO.DS[2]'" == "orvextest"
assert "`.__ODBC_INFO.DSDESC[1]'" == ""
odbc query "orvextest"
assert "`.__ODBC_INFO.TABLE.arrnels'" == "5"
* a query without a name reuses the stored data source
odbc q
odbc describe kinds
assert "`.__ODBC_INFO.VARIABLES[1]'" == "Customer Code"
assert `"`.__ODBC_INFO.VARLABELS[1]'"' == `"Customer_Code="Customer Code""'
assert `"`.__ODBC_INFO.VARLABELS[7]'"' == `"var1="2nd value""'
assert "`.__ODBC_INFO.ODBC_ERR_MSG'" == ""
capture odbc query, user(u)
assert _rc == 198
capture odbc describe
assert _rc == 198
capture odbc describe t, dsn(orvextest) connectionstring("DSN=orvextest;")
assert _rc == 198
capture odbc list x
assert _rc == 198

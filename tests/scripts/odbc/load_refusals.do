* odbc load: the messages of its refusals; the valid options are read only
* once table() or exec() is there
clear
capture noisily odbc load, dsn("orvextest")
display _rc
capture noisily odbc load, dsn("orvextest") lowercase sqlshow clear
display _rc
capture noisily odbc load, dsn("orvextest") frob
display _rc
capture noisily odbc load id, dsn("orvextest")
display _rc
capture noisily odbc load, table(t) exec("select 1") dsn("orvextest")
display _rc
capture noisily odbc load, table(t) dsn("orvextest") frob
display _rc
capture noisily odbc load, table(t a) dsn("orvextest")
display _rc
odbc load id, table(t) dsn("orvextest") lowercase sqlshow
assert _N == 3 & id[3] == 3

* odbc insert: the messages of its refusals, and an in range past the last
* observation, which is cut to the data
clear
quietly set obs 3
generate long id = _n
capture noisily odbc insert, dsn("orvextest")
display _rc
capture noisily odbc insert, dsn("orvextest") frob
display _rc
odbc insert in 2/10, table(cut) create dsn("orvextest")
odbc insert in 3/l, table(cut) dsn("orvextest")
odbc load, exec("select count(*) as n, min(id) as lo from cut") clear
list, noobs

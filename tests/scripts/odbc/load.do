* odbc load: the type map, notes, extended variable lists, in and if
odbc load, table("t") dsn("orvextest")
confirm long variable id
confirm str40 variable name
confirm double variable born
assert "`: format born'" == "%td"
capture confirm variable note
assert _rc == 111
assert _N == 3 & name[3] == "O'Brien" & born[1] == mdy(1,2,1960) & missing(born[2])

* a BLOB column named in the list becomes a byte variable of missing values
odbc load id note, table("t") clear
confirm byte variable note
assert missing(note[1]) & missing(note[3]) & id[3] == 3

* a quoted column after "=", and a column that does not exist
odbc load code = "Customer Code" tiny, table(kinds) clear
confirm str8 variable code
assert code[2] == "C2"
* (a failed load with clear leaves the data in memory as they were)
capture noisily odbc load x, table(kinds) clear
if _rc != 683 | code[2] != "C2" exit 9

* sizes, BIGINT as text, widening, timestamps, labels, invalid names
odbc load, table(kinds) clear
confirm str244 variable wide
confirm str20 variable big
assert big[1] == "9007199254740993"
confirm int variable tiny
assert tiny[2] == 200
confirm double variable stamp
assert "`: format stamp'" == "%tc"
assert stamp[1] == clock("2012-12-12 10:30:15", "YMDhms")
assert missing(stamp[2])
assert "`: variable label Customer_Code'" == "Customer Code"
assert "`: variable label var7'" == "2nd value"
assert "`: variable label r'" == ""
assert r[1] == 1.5
version 9: odbc load stamp, table(kinds) clear
assert "`: format stamp'" == "%td"
assert stamp[1] == mdy(12,12,2012)

* in counts result rows, if then tests the observations kept
odbc load, exec("select k, x from seq order by k") clear
assert _N == 30
odbc load in 11/20, exec("select k, x from seq order by k") clear
assert _N == 10 & k[1] == 11 & k[10] == 20
odbc load if x > 3 in 11/20, exec("select k, x from seq order by k") clear
count if x <= 3
assert r(N) == 0
assert _N == 6 & k[1] == 11 & k[4] == 18

* a table name holding a double quote is quoted with the quote doubled
odbc load, table(`"odd"name"') sqlshow clear
assert a[1] == 7
odbc load, exec("select 1 as one") lowercase clear
assert one[1] == 1

* refusals
capture noisily odbc load, table(t)
assert _rc == 18
clear
capture noisily odbc load, table(t) exec("select 1")
if _rc != 198 exit 9
capture noisily odbc load
if _rc != 198 exit 9
capture noisily odbc load, table(nosuch)
if _rc != 682 exit 9
if c(k) != 0 exit 9

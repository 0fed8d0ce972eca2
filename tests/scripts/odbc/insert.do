* odbc insert: create, overwrite, append; literal and parameter modes; blocks
clear
quietly set obs 3
gen str12 name = cond(_n == 1, "O'Brien", "n" + string(_n))
gen byte age = _n * 10
gen float w = _n / 4
gen double z = cond(_n == 2, ., _n + 0.5)
odbc insert, table(t2) create dsn("orvextest") sqlshow
odbc load, exec("select name, age, w, z from t2") clear
assert _N == 3 & name[1] == "O'Brien" & age[3] == 30 & w[2] == 0.5 & missing(z[2]) & z[3] == 3.5
odbc exec("select sql from sqlite_master where name = 't2'"), dsn("orvextest")

* as() names the first columns; overwrite empties the table first
odbc insert name age, table(t3) as(a b) create dsn("orvextest")
odbc insert name age in 2/3, table(t3) as(a b) overwrite dsn("orvextest")
odbc load, exec("select a, b from t3") clear
assert _N == 2 & b[1] == 20

* under version 10 every row is a literal INSERT with quotes doubled
clear
quietly set obs 2
gen str10 name = cond(_n == 1, "O'Brien", "x")
gen long n = _n * 12
version 10: odbc insert, table(t4) create dsn("orvextest") sqlshow
odbc load, table(t4) clear
assert name[1] == "O'Brien" & n[2] == 24

* blocks of 1,000: 2,500 rows go as 1,000, 1,000 and 500, with if
clear
quietly set obs 2600
gen long id = _n
odbc insert if id <= 2500, table(t5) create block dsn("orvextest")
odbc load, exec("select count(*) as n, max(id) as m from t5") clear
assert n[1] == 2500 & m[1] == 2500

* a failing third block leaves nothing committed
odbc exec("create table t6 (id integer unique)"), dsn("orvextest")
clear
quietly set obs 2500
gen long id = cond(_n == 2200, 1, _n)
capture noisily odbc insert, table(t6) block dsn("orvextest")
assert _rc == 682
odbc load, exec("select count(*) as n from t6") clear
assert n[1] == 0

* refusals
clear
quietly set obs 1
gen x = 1
capture noisily odbc insert, table(t7) create overwrite dsn("orvextest")
assert _rc == 198
capture noisily odbc insert, dsn("orvextest")
assert _rc == 198
capture noisily odbc insert, table(t2) create dsn("orvextest")
assert _rc == 682

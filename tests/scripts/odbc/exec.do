* odbc exec and odbc sqlfile
set linesize 79
odbc exec("select id, name from t order by id"), dsn("orvextest")
if r(r) != 3 | r(c) != 2 exit 9
odbc exec("create table u (a varchar(100), b int)"), dsn("orvextest")
if r(r) != 0 | r(c) != 0 exit 9
odbc exec("insert into u values (replace(hex(zeroblob(50)), '0', 'x'), NULL)"), dsn("orvextest")
odbc exec("insert into u values (NULL, 2)"), dsn("orvextest")
odbc exec("select a as customer_name, b as id from u"), dsn("orvextest")
* the statements of a file: a ";" inside quotes does not split, a last
* statement without its ";" is dropped, a long one is gathered whole
odbc sqlfile("f.sql"), dsn("orvextest")
odbc exec("select count(*) as n from v"), dsn("orvextest")
odbc sqlfile("two.sql"), dsn("orvextest") loud
capture noisily odbc sqlfile("bad.sql"), dsn("orvextest")
display _rc
odbc exec("select count(*) as n from w"), dsn("orvextest")
capture noisily odbc exec("select 1")
display _rc
capture noisily odbc exec, dsn("orvextest")
display _rc
capture noisily odbc sqlfile("nosuch.sql"), dsn("orvextest")
display _rc

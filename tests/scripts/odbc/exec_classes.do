* The boxes of odbc exec in a QMRK log: bars and blanks in the text class,
* the column name and the value in the result class, on every line of a box
set linesize 40
log using boxes.qmrk, replace qmrk
odbc exec("select name as n, 'abcdefghijklmnopqrstuvwxyz' as long from t where id = 1"), dsn("orvextest")
log close
file open f using boxes.qmrk, read text
local n 0
file read f line
while r(eof) == 0 {
    if strpos(`"`macval(line)'"', "{c |}") {
        local ++n
        local l`n' `"`macval(line)'"'
    }
    file read f line
}
file close f
assert `n' == 3
assert `"`l1'"' == `"       {c |}{res}n    {txt}{c |} {res}Ann              {txt} {c |}"'
assert `"`l2'"' == `"       {c |}{res}long {txt}{c |} {res}abcdefghijklmnopq{txt} {c |}"'
assert `"`l3'"' == `"       {c |}     {c |} {res}rstuvwxyz        {txt} {c |}"'

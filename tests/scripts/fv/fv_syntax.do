* Factor-variable varlists through syntax varlist(fv) and the by prefix.
clear
set obs 6
gen g = mod(_n, 3) + 1
gen a = _n > 3
gen x = _n * 1.5
gen t = _n
program define fvshow
    syntax varlist(fv ts)
    c_local got `"`varlist'"'
end
fvshow i.g x
if "`got'" != "i.g x" error 9
fvshow a##c.x
if "`got'" != "i.a x i.a#c.x" error 9
fvshow ib2.g a#g
if "`got'" != "ib2.g i.a#ib2.g" error 9
fvshow i(1 3).g o.x
if "`got'" != "i(1 3).g o.x" error 9
fvshow ibn.g ib(last).a
if "`got'" != "ibn.g ib(last).a" error 9
fvshow x g
if "`got'" != "x g" error 9
capture fvshow ib2.g ib3.g
if !(_rc == 198) error 9
capture fvshow D.i.g
if !(_rc == 198) error 9
capture fvshow a|g
if !(_rc == 198) error 9
capture fvshow nosuch#g
if !(_rc == 111) error 9
sort t
char _dta[_TStvar] t
fvshow L.i.g#c.x
if "`got'" != "iL.g#c.x" error 9
fvshow L(1/2).(x i.g)
if "`got'" != "L.x L2.x iL.g iL2.g" error 9
* a time-series letter directly before a parenthesised list of names is a
* group, as with the dot; a list of numbers there is a range of lags
fvshow L(x a)
if "`got'" != "L.x L.a" error 9
fvshow L(1/2)(x)
if "`got'" != "L.x L2.x" error 9
fvshow F(x i.g)#c.a
if "`got'" != "iF.x#c.a iF.g#c.a" error 9
fvshow L(1/2).(a#g)
if "`got'" != "iL.a#iL.g iL2.a#iL2.g" error 9
program define fvplain
    syntax varlist
end
capture fvplain i.g
if !(_rc == 101) error 9
* list takes factor variables: their variables are listed
list i.g x in 1/2
by a, sort: list i.g

* Sample marking inside programs: marksample after syntax, and the commands
* it is made of (mark, markout), checked with count and assert.

clear
set obs 10
generate x = _n
replace x = . in 2
replace x = .a in 3
generate y = 10 - _n
replace y = . in 9
generate w = 1
replace w = 0 in 4
replace w = 2 in 5
generate str5 s = "a"
replace s = "" in 6

* marksample honours if, in, the varlist's missing values and the weight.
program define cnt
    syntax [varlist] [if] [in] [aweight fweight] [, ZEROweight NOVARlist STRok]
    marksample touse, `zeroweight' `novarlist' `strok'
    confirm variable `touse'
    quietly count if `touse'
    display "n=" r(N)
    global n = r(N)
end

cnt x y
assert $n == 7
cnt x y if x > 4
assert $n == 5
cnt x y in 1/5
assert $n == 3
cnt x y if x > 4 in 1/8
assert $n == 4
cnt x y [aw=w]
assert $n == 6
cnt x y [aw=w], zeroweight
assert $n == 7
cnt x, novarlist
assert $n == 10
* a string variable counts as missing everywhere unless strok
cnt x s
assert $n == 0
cnt x s, strok
assert $n == 7

* The marker is a byte variable that lives only as long as the program.
program define keep1
    syntax [varlist]
    marksample touse
    confirm byte variable `touse'
    global tv `touse'
end
keep1 x
capture confirm variable $tv
assert _rc == 111

* Fractional frequency weights fail, negative ones too, inside the sample.
replace w = 2.5 in 5
capture noisily cnt x [fw=w]
assert _rc == 401
capture noisily cnt x [fw=w] in 6/10
assert _rc == 0
assert $n == 5
replace w = -1 in 7
capture noisily cnt x [aw=w]
assert _rc == 402

* mark and markout used directly.
mark m1 if y < 5
quietly count if m1
assert r(N) == 4
markout m1 x
quietly count if m1
assert r(N) == 4
mark m2
markout m2 x, sysmissok
quietly count if m2
assert r(N) == 9
assert m2[2] == 1 & m2[3] == 0
mark m3
markout m3 x y s
quietly count if m3
assert r(N) == 0
mark m4
markout m4 x y s, strok
quietly count if m4
assert r(N) == 6
capture noisily markout x y
assert _rc == 198
capture noisily mark m1
assert _rc == 110
capture noisily markout m4 if x > 1
assert _rc == 101

* markin narrows an if condition to an in range.
markin if x > 4 & x < 8
assert "`in'" == "in 5/7"
markin if x > 40 & x < ., name(r)
assert "`r'" == "in 1/1"
capture noisily markin x
assert _rc == 101

* Time-series operators in markout's varlist; the marker may carry none.
generate t = _n
sort t
char _dta[_TStvar] t
mark m5
markout m5 L.x
quietly count if m5
assert r(N) == 7
assert m5[1] == 0 & m5[2] == 1 & m5[4] == 0
capture noisily markout L.m5 x
assert _rc == 101
program define tscnt
    syntax varlist(ts)
    marksample touse
    quietly count if `touse'
    global n = r(N)
end
tscnt x L.x
assert $n == 6
confirm new variable _delete

* Under by, a byable program's sample is its current group.
program define grpcount, byable(recall)
    syntax [varlist] [if]
    marksample touse
    quietly count if `touse'
    global g`=_byindex()' = r(N)
    markin, name(r)
    global r`=_byindex()' `r'
end
generate g = cond(_n <= 4, 1, 2)
sort g
by g: grpcount x y
assert $g1 == 2 & $g2 == 5
assert "$r1" == "in 1/4" & "$r2" == "in 5/10"

* The date and time element built-ins: the figures of the expression
* language's functions of the same name, and the edge cases of the adapters.
set obs 1
program check
    scalar want = `0'
    vima: if (reldif(`0', qv_numscalar("want")) > 1e-15) exit(9)
end
check mdy(2,29,2000)
check month(14669)
check day(14669)
vima: if (year(14669) != 2000 | yofd(14669) != 2000) exit(9)
check yofd(14669)
check dow(14669)
check dofy(2012)
check dofh(105)
check dofq(211)
check dofm(630)
check dofw(2700)
check hofd(19000)
check qofd(19000)
check mofd(19000)
check wofd(19000)
vima: if (halfyear(mdy(7,1,2012)) != 2 | halfyear(mdy(6,30,2012)) != 1) exit(9)
vima: if (quarter(mdy(8,1,2012)) != 3 | quarter(19000) != 1) exit(9)
check week(19000)
check doy(19000)
check hours(5400000)
check minutes(5400000)
check seconds(5400000)
check msofhours(1.5)
check msofminutes(1.5)
check msofseconds(1.5)
check hh(1700000000000)
check mm(1700000000000)
check ss(1700000123456)
check dofc(1700000000000)
check cofd(19000)
check yw(2012,10)
check ym(2012,10)
check yq(2012,4)
check yh(2012,2)
vima:
if (mdy(2,29,2001) != . | mdy(2,29,2000) != 14669 | mdy(1,1,.) != .) exit(9)
if (dow(0) != 5 | dofy(1960) != 0 | dofd(.a) != . | dofd(12.7) != 12.7) exit(9)
if (cofd(1) != 86400000 | cofd(2936550) != .) exit(9)
if (ym(1960,1) != 0 | ym(1959,12) != -1 | ym(1960,13) != . | ym(1960,1.5) != 0.5 | ym(999,1) != .) exit(9)
if (yq(2012,4) != 211 | yh(2012,2) != 105 | ss(1500) != 1.5) exit(9)
if (ym((2000,2001,2002), 1) != (480,492,504)) exit(9)
if (month(.) != . | year((0\366)) != (1960\1961)) exit(9)
end
* a traceback names the built-in the table gives
capture noisily vima: yofd("a")
assert _rc == 3253

* Macros, scalars, stored results and c() from Vima: the name grammar, what
* may be written, the categories of stored results and the read-back forms.
set obs 5
generate x = _n

* A local is defined at the program level that runs the statement.
program define setlocal
    vima: qv_local("n", "5")
    assert "`n'" == "5"
    vima: if (qv_local("n") != "5") exit(9)
    vima: qv_local("n", "")
    assert "`n'" == ""
end
setlocal
assert "`n'" == ""
vima: if (qv_local(33 * "a") != "") exit(9)
capture vima: qv_local("", "x")
assert _rc == 3300

* Globals and their read-back.
vima: qv_global("g1", "hello")
assert "$g1" == "hello"
vima: if (qv_global("g1") != "hello") exit(9)
vima: if (qv_global("nosuch") != "") exit(9)

* r(N) is a scalar: as text it is empty, as a number it is its value.
summarize x
vima: if (qv_global("r(N)") != "") exit(9)
vima: if (qv_numscalar("r(N)") != 5) exit(9)
vima: if (qv_numscalar("r(mean)") != 3) exit(9)
vima: if (rows(qv_numscalar("r(nosuch)")) != 0) exit(9)

* Result macros, their categories and the category texts.
vima: qv_global("r(x)", "t", "11.1")
assert "`r(x)'" == "t"
vima: if (qv_global_hcat("r(x)") != "11.1") exit(9)
vima: qv_global("r(y)", "u", "10.25")
vima: if (qv_global_hcat("r(y)") != "10.25") exit(9)
vima: qv_global("r(z)", "v", "hidden")
vima: if (qv_global_hcat("r(z)") != "hidden") exit(9)
vima: if (qv_global_hcat("r(nosuch)") != "") exit(9)
vima: if (qv_global_hcat("plain") != "visible") exit(9)
foreach bad in 13 0 11.123 x1 {
    capture vima: qv_global("r(x)", "w", "`bad'")
    assert _rc == 3300
}
assert "`r(x)'" == "t"
vima: qv_numscalar("r(k)", 4, "historical")
vima: if (qv_numscalar_hcat("r(k)") != "historical") exit(9)
vima: if (qv_numscalar("r(k)") != 4) exit(9)

* Names that may not be written, and names that do not parse.
capture vima: qv_numscalar("e(b)", 1)
assert _rc == 3300
capture vima: qv_global("c(x)", "1")
assert _rc == 3300
capture vima: qv_numscalar("s(x)", 1)
assert _rc == 3300
capture vima: qv_numscalar("e(sample)")
assert _rc == 3300
capture vima: qv_global("e( cmd)")
assert _rc == 3300
capture vima: qv_global("1abc", "x")
assert _rc == 3300
capture vima: qv_global("q(abc)")
assert _rc == 3300
vima: if (_qv_global("1abc", "x") != 3300) exit(9)
vima: if (_qv_global("g2", "two") != 0) exit(9)
assert "$g2" == "two"
capture vima: qv_global_hcat("return(x)")
assert _rc == 0

* e(Cns) as a macro: refused from version 11 on, allowed under version 10.
capture vima: qv_global("e(Cns)", "x")
assert _rc == 3300
version 10: vima: qv_global("e(Cns)", "x")
assert "`e(Cns)'" == "x"
vima: qv_global("e(cmd)", "mine")
vima: if (qv_global("e(cmd )") != "mine") exit(9)
vima: qv_numscalar("e(N)", 12)
assert e(N) == 12
vima: if (qv_global("e(N)") != "") exit(9)

* s() holds macros.
vima: qv_global("s(x)", "sval")
assert "`s(x)'" == "sval"
vima: if (qv_global("s(x)") != "sval") exit(9)

* Characteristics.
vima: qv_global("x[note9]", "charval")
assert "`x[note9]'" == "charval"
vima: if (qv_global("x[note9]") != "charval") exit(9)
vima: if (qv_global(" _dta [ nosuch ] ") != "") exit(9)
capture vima: qv_global("novar[c1]", "v")
assert _rc == 3300

* Named scalars: numeric and string, drops by a 0 x 0 value.
scalar s1 = 3
vima: if (qv_numscalar("s1") != 3) exit(9)
vima: qv_numscalar("s2", 7)
assert s2 == 7
vima: qv_strscalar("ss", "abc")
assert ss == "abc"
vima: if (rows(qv_numscalar("ss")) != 0) exit(9)
vima: if (qv_strscalar("ss") != "abc") exit(9)
vima: if (rows(qv_strscalar("s1")) != 0) exit(9)
vima: qv_numscalar("ss", J(0, 0, .))
capture confirm scalar ss
assert _rc != 0
vima: qv_strscalar("s2", J(0, 0, ""))
capture confirm scalar s2
assert _rc != 0
vima: qv_strscalar("long", 300 * "z")
assert strlen(long) == 244
capture vima: qv_strscalar("r(x)", "a")
assert _rc == 3300

* c() values.
vima: if (c("linesize") != qv_numscalar("c(linesize)")) exit(9)
vima: if (c("os") != "Unix") exit(9)
vima: if (qv_strscalar("c(os)") != "Unix") exit(9)
vima: if (c("nosuch") != "") exit(9)
vima: if (eltype(c("maxvar")) != "real") exit(9)

* A global name cannot begin with an underscore: no local is read or written.
program define underscore
    local u inner
    capture vima: qv_global("_u", "changed")
    assert _rc == 3300
    assert "`u'" == "inner"
    vima: if (qv_global("_u") != "") exit(9)
end
underscore

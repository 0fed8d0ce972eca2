* Running command lines and expanding macros from Vima.
set obs 4
generate x = _n

* The command runs at the current program level and can set its locals.
program define runs
    vima: orvex("local made = 2 + 3")
    assert "`made'" == "5"
    vima: orvex("summarize x")
    assert r(N) == 4
end
runs

* A failing command: _orvex() returns the code, orvex() fails with 3598.
vima: if (_orvex("nosuch") != 199) exit(9)
capture vima: orvex("nosuch")
assert _rc == 3598
vima: if (_orvex("   ") != 0) exit(9)
vima: if (_orvex("error 459", 1) != 459) exit(9)

* Temporary variables a command did not keep are gone afterwards.
program define maketemp
    tempvar t
    generate `t' = 1
end
vima: orvex("maketemp")
vima: if (_orvex("generate kept = 1") != 0) exit(9)
confirm variable kept
describe, short
assert r(k) == 2

* Expansion without running: the line is returned, nothing runs.
global gx "expanded"
vima: if (qv_macroexpand("a $" + "gx b") != "a expanded b") exit(9)
vima: if (qv_macroexpand("   ") != "") exit(9)
vima: out = "old"
vima: if (_qv_macroexpand(out, "say $" + "gx") != 0 | out != "say expanded") exit(9)
* A text as long as the line buffer is refused and leaves out alone.
capture vima: qv_macroexpand(c("maxvar") * 33 * "a" + 216 * "a")
assert _rc == 3300
capture vima: _qv_macroexpand(out, c("maxvar") * 33 * "a" + 216 * "a")
assert _rc == 3300
vima: if (out != "say expanded") exit(9)

* An expansion that fails (21 globals each naming the next: 920) runs nothing:
* _qv_macroexpand() and _orvex() return its code and out becomes empty, the
* other two fail with 3598. A failing =exp form is no failure of the
* expansion: its message is printed and it leaves an empty text.
forvalues i = 1/21 {
    global chain`i' "\$chain`=`i'+1'"
}
vima: if (_qv_macroexpand(out, "$" + "chain1") != 920 | out != "") exit(9)
vima: if (_orvex("global reached $" + "chain1") != 920 | qv_global("reached") != "") exit(9)
capture vima: qv_macroexpand("$" + "chain1")
assert _rc == 3598
capture vima: orvex("display $" + "chain1")
assert _rc == 3598
vima: if (_qv_macroexpand(out, "a " + char(96) + "=1/" + char(39) + "b") != 0 | out != "a b") exit(9)
macro drop chain*

* With noexpand the reference reaches the command as written.
vima: orvex("global lit lit$" + "gx", 0, 1)
vima: if (qv_global("lit") != "lit$" + "gx") exit(9)
vima: orvex("global lit2 lit$" + "gx")
vima: if (qv_global("lit2") != "litexpanded") exit(9)

* Argument checks.
capture vima: orvex(1)
assert _rc == 3254
capture vima: orvex("display 1", "a")
assert _rc == 3253
capture vima: orvex(("display 1", "display 2"))
assert _rc == 3204

* A line that runs Vima again: its statements run one level deeper and the
* calling statement goes on.
vima: orvex("vima: nested = 41"); nested = nested + 1
vima: if (nested != 42) exit(9)
vima:
real scalar inner() {
    return(_orvex("vima: nosuchfunction()", 1))
}
end
vima: if (inner() != 3499) exit(9)

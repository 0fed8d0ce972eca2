* Stripe query commands: element parsing, equations, element descriptions,
* operator, omitted and empty flags, and the matrix references they accept.
clear
set obs 12
gen y = _n + mod(_n, 4)
gen x = mod(_n, 5)
gen a = mod(_n, 3) + 1
matrix b = (1, 0, 3, 4, 5)
matrix colnames b = x 1b.a 2.a 3.a _cons
matrix V = I(5)
matrix V[2,2] = 0
matrix colnames V = x 1b.a 2.a 3.a _cons
matrix rownames V = x 1b.a 2.a 3.a _cons
ereturn post b V

* _msparse: text forms, quoting, the omitted mark
_msparse 2.rep78, eq
assert "`r(stripe)'" == ""
assert r(omit) == 0
_msparse eq1:2o.rep78
assert "`r(stripe)'" == "eq1:2o.rep78"
assert r(omit) == 1
_msparse eq1:2o.rep78, noomit ivar
assert "`r(stripe)'" == "2.rep78"
_msparse eq1:L.x, bracket
assert "`r(stripe)'" == "[eq1]L.x"
_msparse x, reallyfull
assert "`r(stripe)'" == "_:x"
capture _msparse x, eq ivar
assert _rc == 198
capture _msparse x, quote bracket
assert _rc == 198
capture _msparse (x
assert _rc == 132
* debug dumps the temporary stripe, which has an empty name
quietly log using msdbg.txt, text replace
_msparse 2.a, debug
quietly log close
local seen 0
file open f using msdbg.txt, read text
file read f line
while r(eof) == 0 {
    if strpos(`"`macval(line)'"', "matstripe: debug: name:") == 1 {
        assert strtrim(substr(`"`macval(line)'"', 24, .)) == ""
        local seen = `seen' + 1
    }
    file read f line
}
file close f
assert `seen' == 1

* _ms_parse_parts by kind
_ms_parse_parts 1.a#c.x
assert "`r(type)'" == "interaction"
assert r(k_names) == 2
assert "`r(op1)'" == "1" & "`r(name1)'" == "a" & r(level1) == 1 & r(base1) == 0
assert "`r(op2)'" == "c" & "`r(name2)'" == "x"
* a continuous part takes the o mark of the element, not its own
_ms_parse_parts 1.a#co.x
assert r(omit) == 0 & "`r(op2)'" == "c"
_ms_parse_parts 1b.a#co.x
assert r(omit) == 1 & "`r(op2)'" == "co"
_ms_parse_parts 3b.a
assert "`r(type)'" == "factor" & r(base) == 1 & r(level) == 3 & "`r(op)'" == "3b"
_ms_parse_parts oL2.x
assert "`r(type)'" == "variable" & r(omit) == 1 & "`r(op)'" == "oL2" & "`r(ts_op)'" == "L2"
_ms_parse_parts e.y
assert "`r(type)'" == "error" & "`r(op)'" == "e" & "`r(name)'" == "y"
_ms_parse_parts x
assert "`r(type)'" == "variable" & "`r(op)'" == "" & "`r(name)'" == "x"
* a part without operators in an interaction is a variable part
_ms_parse_parts 1.a#x
assert "`r(type)'" == "interaction" & r(k_names) == 2
assert "`r(op2)'" == "c" & "`r(name2)'" == "x"
_msparse 1.a#x
assert "`r(stripe)'" == "1.a#c.x"
matrix m = (1, 2)
matrix colnames m = 1.a#x 2.a#x
matrix m2 = (1, 2)
matrix colnames m2 = 1.a#c.x 2.a#c.x
assert "`: colnames m'" == "`: colnames m2'"
foreach e in x|1.a x@1.a 1.a#x*y {
    capture noisily _msparse `e'
    assert _rc == 198
}
* without any dot '#' joins no parts: a#b is one name
_ms_parse_parts a#b
assert "`r(type)'" == "variable" & "`r(name)'" == "a#b"

* _ms_eq_info without and with equations
_ms_eq_info
assert r(k_eq) == 1 & r(k1) == 5 & "`r(eq1)'" == "_"
matrix m = (1, 2, 3)
matrix colnames m = y1:x y1:_cons y2:_cons
_ms_eq_info, matrix(m)
assert r(k_eq) == 2 & r(k1) == 2 & r(k2) == 1
assert "`r(eq1)'" == "y1" & "`r(eq2)'" == "y2"
matrix rownames m = r1
_ms_eq_info, matrix(m) row
assert r(k_eq) == 1 & "`r(eq1)'" == "_"

* matrix references: missing matrices, row with e(b), e(Cns), bad forms
capture noisily _ms_eq_info, matrix(nosuch)
assert _rc == 111
capture noisily _ms_eq_info, row
assert _rc == 198
capture noisily _ms_eq_info, matrix(e(b)) row
assert _rc == 198
capture _ms_eq_info, matrix(e(Cns))
assert _rc == 198
capture _ms_eq_info, matrix(x(b))
assert _rc == 198
_ms_eq_info, matrix(e(V))
assert r(k1) == 5

* _ms_element_info: range checks and the description of a row
capture noisily _ms_element_info, element(0)
assert _rc == 198
capture noisily _ms_element_info, element(6)
assert _rc == 125
capture noisily _ms_element_info, element(-1)
assert _rc == 125
_ms_element_info, element(3)
assert "`r(type)'" == "factor" & "`r(term)'" == "a" & "`r(level)'" == "2"
assert r(b) == 3 & r(se) == 1 & r(k) == 1
_ms_element_info, element(2)
assert "`r(note)'" == "(base)"
_ms_element_info, element(2) matrix(m) equation(y1)
assert "`r(term)'" == "_cons" & "`r(type)'" == "variable"
capture noisily _ms_element_info, element(2) matrix(m) equation(y2)
assert _rc == 125
capture noisily _ms_element_info, element(1) matrix(m) equation(nosuch)
assert _rc == 303

* _ms_op_info
_ms_op_info e(b)
assert r(fvops) == 1 & r(tsops) == 0
matrix t = (1, 2)
matrix colnames t = L.x z
_ms_op_info t
assert r(fvops) == 0 & r(tsops) == 1
capture _ms_op_info
assert _rc == 100
capture noisily _ms_op_info nosuch
assert _rc == 111
capture _ms_op_info abcdefghijabcdefghijabcdefghijabcdefghij
assert _rc == 198

* _ms_omit_info: flags and codes, noconstant
_ms_omit_info e(b)
matrix o = r(omit)
assert colsof(o) == 5 & o[1,2] == 1 & o[1,1] == 0 & r(k_omit) == 1
_ms_omit_info e(b), noconstant code
matrix o = r(omit)
assert colsof(o) == 4 & o[1,2] == 2 & o[1,3] == 0
matrix c = (1)
matrix colnames c = _cons
_ms_omit_info c, noconstant
assert r(k_omit) == 0
capture matrix list r(omit)
assert _rc == 111

* with the sample's counts an empty level reports 3 even when omitted
matrix b = (1, 0, 0, 4, 5)
matrix colnames b = x 1b.a 2o.a 3.a _cons
ereturn post b
_ms_build_info e(b) if a != 2
_ms_omit_info e(b), code
matrix o = r(omit)
assert o[1,3] == 3 & o[1,2] == 2 & o[1,4] == 0 & r(k_omit) == 2
_ms_empty_info e(b)
matrix em = r(empty)
assert r(k_empty) == 1 & em[1,3] == 1 & em[1,2] == 0

* _ms_build_info fills the counts of a named matrix over a sample
matrix f = (1, 2, 3)
matrix colnames f = 1.a 2.a 3.a
_ms_build_info f if a == 3
_ms_empty_info f
matrix em = r(empty)
assert r(k_empty) == 2 & em[1,3] == 0
capture noisily _ms_build_info nosuch
assert _rc == 111

* _msdebug: letters and names
_msdebug f u
capture _msdebug f x
assert _rc == 198
capture _msdebug f
assert _rc == 198

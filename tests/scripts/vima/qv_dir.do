* Listing and clearing named objects from Vima.
vima:
real scalar has(string colvector v, string scalar s) {
    real scalar i
    for (i = 1; i <= rows(v); i++) if (v[i] == s) return(1)
    return(0)
}
real scalar holds(string colvector v, string colvector w) {
    real scalar i
    if (rows(v) != rows(w)) return(0)
    for (i = 1; i <= rows(w); i++) if (!has(v, w[i])) return(0)
    return(1)
}
end
set obs 20
generate x = _n
generate z = mod(_n * 7, 11)
generate y = 2 * x + z + mod(_n * 3, 5)

* Globals by pattern, locals without their underscore.
global a1 = 1
global a2 = 2
global b1 = 3
vima: if (!holds(qv_dir("global", "macro", "a*"), ("a1" \ "a2"))) exit(9)
program define locals
    local loc1 hi
    local loc2 there
        vima: if (!holds(qv_dir("local", "macro", "loc?"), ("loc1" \ "loc2"))) exit(9)
end
locals

* Scalars by type, matrices.
scalar n1 = 1
scalar s1 = "text"
matrix M1 = (1, 2)
vima: if (qv_dir("global", "numscalar", "?1") != "n1") exit(9)
vima: if (qv_dir("global", "strscalar", "*") != "s1") exit(9)
vima: if (qv_dir("global", "matrix", "M*") != "M1") exit(9)

* Results, adorned and not; s() has macros only.
summarize x
vima: R = qv_dir("r()", "numscalar", "*", 1)
vima: if (!has(R, "r(N)") | !has(R, "r(mean)")) exit(9)
vima: if (has(qv_dir("r()", "numscalar", "*", 0), "r(N)")) exit(9)
vima: if (!has(qv_dir("r()", "numscalar", "*", 0), "N")) exit(9)
vima: if (rows(qv_dir("r()", "strscalar", "*")) != 0 | cols(qv_dir("r()", "strscalar", "*")) != 1) exit(9)
vima: if (rows(qv_dir("s()", "numscalar", "*")) != 0) exit(9)
vima: qv_global("s(sm)", "1")
vima: if (qv_dir("s()", "macro", "*", 1) != "s(sm)") exit(9)

* Characteristics of one owner, of all owners, and their removal.
char x[note1] hello
char _dta[about] data
vima: if (qv_dir("char", "x", "*") != "note1") exit(9)
vima: if (qv_dir("char", "x", "*", 1) != "x[note1]") exit(9)
vima: if (rows(qv_dir("char", "novar", "*")) != 0) exit(9)
vima: if (!holds(qv_char_dir(), ("_dta[about]" \ "x[note1]"))) exit(9)
capture vima: qv_dir("char", "1bad", "*")
assert _rc == 3300
vima: qv_char_rm()
vima: if (rows(qv_char_dir()) != 0) exit(9)
assert "`x[note1]'" == ""

* Unknown categories and types.
capture vima: qv_dir("nosuch", "macro", "*")
assert _rc == 3300
capture vima: qv_dir("global", "nosuch", "*")
assert _rc == 3300
vima: if (rows(qv_dir("local", "matrix", "*")) != 0) exit(9)

* Clearing r(), s() and e(); clearing e() drops the sample marker.
vima: qv_rclear()
vima: if (rows(qv_dir("r()", "numscalar", "*")) != 0) exit(9)
vima: qv_sclear()
vima: if (rows(qv_dir("s()", "macro", "*")) != 0) exit(9)
regress y x z
vima: if (rows(qv_dir("e()", "numscalar", "*")) == 0) exit(9)
vima: if (!has(qv_dir("e()", "macro", "*", 1), "e(cmd)")) exit(9)
count if e(sample)
assert r(N) == 20
vima: qv_eclear()
vima: if (rows(qv_dir("e()", "numscalar", "*")) != 0) exit(9)
assert "`e(cmd)'" == ""
capture confirm variable (e)
describe, short
assert r(k) == 3
vima: if (qv_estversion() != 3) exit(9)

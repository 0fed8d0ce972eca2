* Variables, names and formats from Vima.
clear
set obs 3
gen x = _n
gen str12 s = "a"
gen longname = 1
vima: if (qv_varindex(("x", "s")) != (1, 2) | _qv_varindex(("longn", "nosuch")) != (., .)) exit(9)
capture noisily vima: qv_varindex("longn")
assert _rc == 3500
vima: if (qv_varindex("longn", 1) != 3 | _qv_varindex("longn", 1) != 3) exit(9)
set varabbrev off
capture vima: qv_varindex("longn", 1)
assert _rc == 3500
set varabbrev on
vima: if (qv_vartype("s") != "str12" | qv_vartype(1) != "float") exit(9)
vima: if (qv_isnumvar(1) != 1 | qv_isstrvar(1) != 0 | qv_isstrvar("s") != 1) exit(9)
vima: if (qv_varname((1, 3)) != ("x", "longname")) exit(9)
capture vima: qv_varname(4)
assert _rc == 3300
capture noisily vima: qv_vartype("nosuch")
assert _rc == 3500
* Renaming.
vima: qv_varrename("x", "y")
confirm variable y
capture vima: qv_varrename("y", "s")
assert _rc == 3300
capture vima: qv_varrename("y", "a b")
assert _rc == 3500
confirm variable y s
* Formats.
vima: qv_varformat("y", "%9.2f")
vima: if (qv_varformat("y") != "%9.2f") exit(9)
capture vima: qv_varformat("y", "%9s")
assert _rc == 3300
vima: qv_varformat("s", "%-12s")
vima: if (qv_varformat(2) != "%-12s") exit(9)
vima: if (qv_isnumfmt("%9s") != 0 | qv_isfmt("%9s") != 1 | qv_isstrfmt("%9s") != 1 | qv_isfmt("%q") != 0) exit(9)
* Labels: cut to 80 characters, an empty text drops it.
vima: qv_varlabel("y", 100 * "a")
vima: if (qv_varlabel("y") != 80 * "a") exit(9)
vima: qv_varlabel("y", "")
vima: if (qv_varlabel("y") != "") exit(9)
* Value-label names: refused for a string variable.
capture noisily vima: qv_varvaluelabel("s", "lab")
assert _rc == 181
vima: qv_varvaluelabel("y", "lab")
vima: if (qv_varvaluelabel(1) != "lab") exit(9)
capture vima: qv_varvaluelabel("y", "a b")
assert _rc == 3300
vima: qv_varvaluelabel("y", "")
vima: if (qv_varvaluelabel(1) != "") exit(9)
* Names.
vima: if (qv_isname("") != 0 | qv_isname(33 * "a") != 0 | qv_isname("1a") != 0) exit(9)
vima: if (qv_isname("_a1") != 1 | qv_isname(32 * "a") != 1 | qv_isname("a b") != 0) exit(9)

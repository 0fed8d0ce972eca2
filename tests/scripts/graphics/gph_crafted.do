* crafted graph files read every way a user reads one: translated with
* gph2prn, drawn again with _asis use and embedded with graph7 using; files
* that draw before their graph is set up, a value format no format has, and
* an ellipse drawn with a pen wider than any picture
set obs 4
generate double y = cond(_n == 3, ., _n * 2)
generate x = _n
generate str3 s = "ab"
serset create y x s, omitnothing
program define mkgph
    args name
    mac shift
    quietly file open f using `name'.gph, write binary replace
    foreach b in `*' {
        file write f %1bu (`b')
    }
    file close f
end
* the begin record of a 6 by 4 inch graph (little-endian)
local begin 0 0 125 85 83 0 0 0 0 0 0 24 64 0 0 0 0 0 0 16 64 255 255 255
* a line from (0, 0) to (1, 1) and the end record
local line 48 0 0 0 0 1 0 1 0 15
* as-is and old-format files whose first record draws
mkgph asis_line 129 132 34 2 `line'
mkgph old_line 129 132 8 2 `line'
mkgph v1_line 129 132 1 2 48 0 0 0 0 1 0 1 0 0 15
mkgph old_cpoint 129 132 8 2 55 `begin' 15
* state records may come before the begin record; the graph then draws
mkgph asis_state 129 132 34 2 148 32 1 `begin' `line'
mkgph old_state 129 132 8 2 148 32 1 `begin' `line'
* a value format wider than any format: refused as the language refuses it
mkgph asis_fmt 129 132 34 2 `begin' 152 0 0 1 0 0 0 1 0 6 0 37 56 55 50 102 0 15
mkgph old_fmt 129 132 8 2 `begin' 152 0 0 1 0 0 0 1 0 6 0 37 56 55 50 102 0 15

* file, then the return codes of gph2prn, _asis use and graph7 using
local cases ///
    crash 610 610 610 min 610 610 610 s7 610 610 610 ///
    asis_line 610 610 610 old_line 610 610 610 v1_line 610 610 610 ///
    old_cpoint 610 610 610 asis_state 0 0 610 old_state 0 610 0 ///
    fmtwidth 120 692 610 asis_fmt 120 120 610 old_fmt 120 610 120 widepen 0 692 610
while "`cases'" != "" {
    gettoken f cases : cases
    gettoken want_tr cases : cases
    gettoken want_asis cases : cases
    gettoken want_g7 cases : cases
    capture noisily translate `f'.gph `f'.pdf, translator(gph2prn) replace
    assert _rc == `want_tr'
    if _rc {
        capture confirm file `f'.pdf
        assert _rc == 601
    }
    capture noisily _asis use `f'.gph
    assert _rc == `want_asis'
    capture noisily graph7 using `f'.gph
    assert _rc == `want_g7'
}

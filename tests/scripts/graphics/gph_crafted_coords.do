* crafted graph files whose records hold coordinates and sizes at the ends
* of their range: relative moves, lines and curves past the 32-bit range,
* stroke text and text sizes that no picture holds, weighted markers of any
* scale. Each is read every way a user reads one and drawn to every kind of
* picture; each command gives the same code every time, and drawing the same
* file twice gives the same picture (a replay that stopped part way leaves
* no current point behind).
set obs 4
generate double y = cond(_n == 3, ., _n * 2)
generate x = _n
generate str3 s = "ab"
generate w = _n
serset create y x s w, omitnothing
* file, then the codes of gph2prn, the metafile translator, and two _asis use
local cases rcurve 692 692 692 play_ps 610 610 692 stroke_window 0 0 692 ///
    play_rmove 610 610 610 play_textsize 610 610 610 read_rcurve 0 0 0 ///
    read_textsize 0 0 610 read_weight 0 0 0
while "`cases'" != "" {
    gettoken f cases : cases
    gettoken want_prn cases : cases
    gettoken want_emf cases : cases
    gettoken want_asis cases : cases
    capture noisily translate `f'.gph `f'.prn, translator(gph2prn) replace
    assert _rc == `want_prn'
    capture noisily translate `f'.gph `f'.emf, replace
    assert _rc == `want_emf'
    capture noisily graph7 using `f'.gph
    capture noisily _asis use `f'.gph
    assert _rc == `want_asis'
    foreach t in png eps pdf wmf {
        capture noisily translate @Graph `f'1.`t', replace
    }
    capture noisily _asis use `f'.gph
    assert _rc == `want_asis'
    foreach t in png eps pdf wmf {
        capture noisily translate @Graph `f'2.`t', replace
    }
    capture confirm file `f'1.png
    if _rc == 0 {
        checksum `f'1.png
        local one = r(checksum)
        checksum `f'2.png
        assert r(checksum) == `one'
    }
}

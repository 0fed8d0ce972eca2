* graph7 weights typed without a kind ([w=] and [weight=]) are analytic
* weights, with the note: in every graph type that reads weights the saved
* graph is the one [aw=] saves, and differs from the unweighted one (zero
* and missing weights leave their observations out)
clear
input y x w a b
1 1 3 1 0
2 2 1 0 1
3 3 0 5 0
4 4 . 0 5
end
* unweighted, a and b both sum 6; weighted 3 and 1
graph7 a b [w=w], pie saving(pie_w)
graph7 a b [weight=w], pie saving(pie_weight)
graph7 a b [aw=w], pie saving(pie_aw)
graph7 a b, pie saving(pie_none)
foreach f in w weight aw none {
    quietly checksum pie_`f'.gph
    local sum_`f' = r(checksum)
}
assert `sum_w' == `sum_aw' & `sum_weight' == `sum_aw' & `sum_none' != `sum_aw'
* the note, for each weight without a kind
quietly log using note.log, text replace name(note)
graph7 a b [w=w], pie
graph7 a b [aw=w], pie
graph7 a b [weight=w], pie
quietly log close note
quietly filefilter note.log key.txt, from("(analytic weights assumed)") to("") replace
assert r(occurrences) == 2
foreach key in "75% a" "25% b" {
    quietly filefilter pie_w.gph key.txt, from("`key'") to("") replace
    assert r(occurrences) == 1
}
quietly filefilter pie_none.gph key.txt, from("50% a") to("") replace
assert r(occurrences) == 1

* the other graph types: variables and options of each
local forms `""y x, symbol(O)" "y x a, matrix" "y, oneway" "y, box" "a b, bar" "y, histogram""'
local i 0
foreach form of local forms {
    local i = `i' + 1
    gettoken vars opts : form, parse(",")
    gettoken comma opts : opts, parse(",")
    * (each from the same seed: weighted oneway strips scatter their dots)
    foreach f in w weight aw none {
        local wgt = cond("`f'" == "none", "", "[`f'=w]")
        quietly set seed0 1001
        quietly graph7 `vars' `wgt', `opts' saving(t`i'_`f')
    }
    foreach f in w weight aw none {
        quietly checksum t`i'_`f'.gph
        local sum_`f' = r(checksum)
    }
    display "`form': " (`sum_w' == `sum_aw') (`sum_weight' == `sum_aw') (`sum_none' != `sum_aw')
    assert `sum_w' == `sum_aw' & `sum_weight' == `sum_aw' & `sum_none' != `sum_aw'
}

* graph7 using: saved old-format graphs combined on one page, saving() of
* the combined graph, the refused and damaged files, margin(), and
* saving() of the drawing form
set obs 1
version 7
program define mk
    args name pen
    gph open, saving(`name')
    gph pen `pen'
    gph box 0 0 23063 32000 4
    gph close
end
* the first bytes of a file as a list: global FIRST
program define firstbytes
    args name n
    global FIRST ""
    quietly file open f using `name', read binary
    forvalues i = 1/`n' {
        file read f %1bu b
        global FIRST "$FIRST `=b'"
    }
    file close f
    global FIRST = trim("$FIRST")
end
* graph7 using inside a graph opened by gph draws into it: no saving() of
* its own, the enclosing graph still open afterwards
program define inside
    gph open, saving(h)
    graph7 using g1 g2
    capture graph7 using g1, saving(i)
    local rc = _rc
    gph pen 1
    gph close
    assert `rc' == 198
end
mk g1 2
mk g2 3
mk g3 4
inside
confirm file h.gph
confirm new file i.gph
version 12

* the combined graph is recorded as an old-format file
graph7 using g1 g2 g3, saving(c) margin(50)
firstbytes c.gph 4
assert "$FIRST" == "129 132 8 2"
cap noi graph7 using g1 g2 g3, saving(c)
assert _rc == 602
graph7 using g1 g2.gph g3, saving(c, replace) t1title(three graphs) b1(below) l1(left) r1(right)
confirm file c.gph
* a combined graph combines again
graph7 using c g1

* margin() runs from 0 to 50
cap noi graph7 using g1, margin(51)
assert _rc == 198
cap noi graph7 using g1, margin(-1)
assert _rc == 198
cap noi graph7 using g1, xsize(.49)
assert _rc == 198
cap noi graph7 using g1, foo
assert _rc == 198

* an as-is file (a gdi graph saved by _asis) is refused, nothing is
* recorded and the files before it are not drawn
gdi init 6 4 255 255 255
gdi end
_asis save asis, replace
firstbytes asis.gph 3
assert "$FIRST" == "129 132 34"
cap noi graph7 using g1 asis g2, saving(d)
assert _rc == 610
confirm new file d.gph
cap noi graph7 using nosuch
assert _rc == 601

* a damaged file stops the replay with 692 and erases the recording
file open f using bad.gph, write binary replace
file write f %1bu (129) %1bu (132) %1bu (8) %1bu (2) %1bu (0)
file close f
cap noi graph7 using g1 bad, saving(e)
assert _rc == 692
confirm new file e.gph

* the drawing form: saving() is erased when the drawer fails and refused under by
clear
set obs 4
gen y = _n
gen x = _n
gen g = _n > 2
sort g
cap noi graph7 y x, saving(f) key1(c(l) c(l))
assert _rc == 198
confirm new file f.gph
graph7 y x, saving(f2)
firstbytes f2.gph 4
assert "$FIRST" == "129 132 8 2"
cap noi version 7: by g: graph y x, saving(f)
assert _rc == 190
confirm new file f.gph
* the work variables of the drawing form are gone after the command
assert c(k) == 3

* saving() takes two letters at least: s() is the symbol option, so an
* invisible symbol draws no markers and writes no file of its own
graph7 y x, s(i)
confirm new file i.gph
graph7 y x, s(O) saving(so, replace)
graph7 y x, s(i) sa(si)
quietly checksum so.gph
local circles = r(filelen)
quietly checksum si.gph
assert r(filelen) < `circles'

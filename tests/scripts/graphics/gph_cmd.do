* the gph command of old graph programs: subcommand checks and their codes,
* the end of the graph on a failure, the data subcommands and their r(N),
* the open checks and the recording of saving()
version 7
set obs 1
program define gcase
    args want
    mac shift
    gph open
    capture noisily gph `*'
    local rc = _rc
    capture gph close
    if `rc' != `want' {
        di as err "gph `*': return code `rc', expected `want'"
        exit 9
    }
end
gcase 0 line 0 0 32000 32000
gcase 0 line 0.9 0 32000.9 0
gcase 0 line +1.0000000000000X+00e 0 1 1
gcase 807 line 0 0 32001 0
gcase 807 line -1 0 1 0
gcase 807 line 0 0 . 0
gcase 807 line 0 0 x 0
gcase 807 line 0 0 1
gcase 0 clear 100 100 200 200
gcase 803 clear 100 100 50 200
gcase 803 clear 100 300 200 200
gcase 0 pen 0
gcase 0 pen 9
gcase 804 pen 10
gcase 804 pen 1.5
gcase 0 text 100 100 0 -1 a text {c -} with entities
gcase 0 text 100 100 7 9 other orientation and alignment
gcase 805 text 100 32001 0 0 x
gcase 805 text 100 100 0.5 0 x
gcase 0 box 0 0 100 100 4
gcase 811 box 0 0 100 100 5
gcase 811 box 0 0 100 32001 1
gcase 0 point 10 10 200 7
gcase 812 point 10 10 200 8
gcase 812 point 10 10 32001 1
gcase 0 arc 100 100 50 0 32767 2
gcase 0 arc 100 100 50 20 20 9
gcase 814 arc 100 100 50 20 10 2
gcase 814 arc 100 100 50 0 32768 2
gcase 814 arc 100 100 50 0 10 1.5
gcase 0 font 600 300
gcase 815 font 600 32001
gcase 198 open
gcase 198 nonsense
gcase 198 lines 0 0 1 1

* a failing subcommand ends the graph; close ends it too
program define ended
    gph open
    capture gph line 0 0 32001 0
    assert _rc == 807
    capture gph line 0 0 1 1
    assert _rc == 801
    gph open
    gph close
    capture gph close
    assert _rc == 801
end
ended

* the data subcommands: usable positions are 1 to 31999
clear
set obs 10
gen y0 = _n * 1000
gen x0 = _n * 2000
gen y1 = y0 + 500
gen x1 = x0
replace y1 = . in 1
replace x1 = 0 in 2
replace x1 = 32000 in 3
replace y0 = -5 in 4
replace y0 = 0.4 in 5
replace x0 = 31999.4 in 6
replace y1 = . in 7/9
gen str8 s = "p" + string(_n)
gen sz = 100
gen sym = 1
replace sz = . in 2
program define vcases
    gph open
    gph vseg y0 x0 y1 x1
    assert r(N) == 2
    gph vseg y0 x0 y1 x1 in 1/5
    assert r(N) == 0
    * the range of observations walked, beside the count
    assert r(parinfo.nobs1) == 1 & r(parinfo.nobs2) == 5
    assert _result(1) == 1 & _result(2) == 5 & _result(3) == 0
    gph vline y0 x0
    assert r(N) == 7
    gph vline y1 x1
    assert r(N) == 3
    gph vpoly y0 x0 y1 x1
    assert r(N) == 2
    gph vtext y0 x0 s
    assert r(N) == 8
    gph vtext y0 x0 s if _n > 5
    assert r(N) == 5
    gph vpoint y0 x0
    assert r(N) == 8
    gph vpoint y0 x0, size(50) symbol(2)
    assert r(N) == 8
    gph vpoint y0 x0 sz
    gph vpoint y0 x0 sz sym
    assert r(N) == 8
    gph close
end
vcases
program define vfails
    args want
    mac shift
    gph open
    capture noisily gph `*'
    local rc = _rc
    capture gph close
    if `rc' != `want' {
        di as err "gph `*': return code `rc', expected `want'"
        exit 9
    }
end
vfails 809 vpoly y0 x0 y1
vfails 810 vseg y0 x0 y1
vfails 808 vline y0
vfails 806 vtext y0 x0
vfails 813 vpoint y0 x0 sz, size(50)
vfails 813 vpoint y0 x0 sz sym, symbol(1)
vfails 813 vpoint y0 x0, size(1.5)
vfails 813 vpoint y0
vfails 808 vline y0 nosuchvar
vfails 810 vseg y0 x0 y1 x1, anything

* gph open: only in a program, sizes as graph7 reads them, saving()
capture noisily gph open
assert _rc == 198
capture noisily gph line 0 0 1 1
assert _rc == 801
program define opens
    args want
    mac shift
    capture noisily gph open `*'
    local rc = _rc
    capture gph close
    if `rc' != `want' {
        di as err "gph open `*': return code `rc', expected `want'"
        exit 9
    }
end
opens 0 , xsize(.5) ysize(20)
opens 198 , xsize(.49)
opens 198 , ysize(20.01)
opens 198 , color(red)
opens 101 x y
program define saved
    gph open, saving(g1) ysize(3)
    gph pen 2
    gph line 0 0 1000 1000
    gph close
end
saved
confirm file g1.gph
file open f using g1.gph, read binary
foreach want in 129 132 8 2 {
    file read f %1bu b
    assert b == `want'
}
file close f
capture noisily opens 602 , saving(g1)
assert _rc == 0
opens 0 , saving(g1, replace)
version 12
capture gph open
assert _rc == 199

* gph text is plain text: the recording holds a text record (150) whose
* character entities are converted and whose other braces stay as they are,
* never an extended text record (155)
version 7
program define textrec
    gph open, saving(t1, replace)
    gph text 1000 1000 0 -1 {c -}{it}x
    gph close
end
textrec
* the file's last 16 bytes: the text record (opcode, a point, the length 7
* with the NUL, the text), the update record 54 and the end record 15
local win ""
quietly file open f using t1.gph, read binary
file read f %1bu b
while r(eof) == 0 {
    local win = trim("`win' `=b'")
    if `: word count `win'' > 16 {
        gettoken drop win : win
        local win = trim("`win'")
    }
    file read f %1bu b
}
file close f
gettoken op win : win
forvalues i = 1/4 {
    gettoken drop win : win
}
assert `op' == 150
assert trim("`win'") == "7 0 45 123 105 116 125 120 0 54 15"
version 12

* dynamic-panel accumulators: type checks, instrument limits, macro checks
clear
set obs 10
generate long id = ceil(_n / 5)
generate long t = _n - 5 * (id - 1)
generate double y = _n
generate byte touse = 1
generate int itouse = 1
program define tryit
    args tousevar zwords zv ti lv
    local common zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(`tousevar') ivar(id) tvar(t) imax(2) tmin(3) tmax(5) lags(1) zwords(`zwords')
    capture noisily _xtzv y, `common' zvname(ZV)
    scalar rc = _rc
end
tryit itouse 1 "y" "3" "2"
assert rc == 109
* more zivars() words than declared, and a name that is no variable
tryit touse 1 "y y" "3 4" "2 3"
assert rc == 298
tryit touse 1 "nosuch" "3" "2"
assert rc == 298
tryit touse 1 "y" "3" "2"
assert rc == 0
* res1() takes one variable: empty is the one-step form, two are refused
generate double r = 1
local whw zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(touse) ivar(id) tvar(t) imax(2) tmin(3) tmax(5) lags(1) zwords(1) wvmac(zv) wwords(1) zhname(ZH) wwname(WW) hwname(h4) wtname(h5)
local zv "y"
local ti "3"
local lv "2"
_xtwhw y, `whw'
scalar one = r(wHw)
_xtwhw y, `whw' res1()
assert r(wHw) == one
_xtwhw y, `whw' res1(r)
assert r(wHw) != one
capture _xtwhw y, `whw' res1(r y)
assert _rc == 198
* ids with a gap: panel 2 has no observations
replace id = 3 if id == 2
tryit touse 1 "y" "3" "2"
assert rc == 298
replace id = 2 if id == 3
* L = matsize + 1 instruments
set matsize 10
local many
local tis
local lvs
forvalues k = 1/11 {
    local many `many' y
    local tis `tis' 3
    local lvs `lvs' 2
}
tryit touse 11 "`many'" "`tis'" "`lvs'"
assert rc == 908
capture noisily _xtarm
assert _rc == 499
capture noisily _xtmkz
assert _rc == 499

* Built-in contents lists of list boxes and combo boxes.
quietly set obs 1
matrix A = (1, 2, 3 \ 4, 5, 6)
matrix S = (1, 0 \ 0, 1)
constraint 1 x = 1
local long ""
forvalues i = 1/20 {
    local long "`long'abcdefghij"
}
constraint 2 y = `long'
global zzmac "something"
char _dta[words] "alpha  beta"
program define myest, eclass
    ereturn post
    ereturn local depvar "price mpg"
end
myest

_dialog create lists12
* symbols: Default first, shared by both controls; styles by sequence
class inspect .lists12_dlg.main.sy1.contents
assert "`r(value)'" == "_dc_symbols"
class inspect .lists12_dlg.main.sy2.contents
assert "`r(value)'" == "_dc_symbols"
class inspect .lists12_dlg.main.sy1.values
assert "`r(value)'" == "_dv_symbols"
class inspect .lists12_dlg.main.sy2.values
assert "`r(value)'" == "mine"
class inspect .lists12_dlg._dc_symbols[1]
assert "`r(value)'" == "Default"
class inspect .lists12_dlg._dv_symbols[1]
assert "`r(value)'" == ""
class inspect .lists12_dlg._dc_symbols[2]
assert "`r(value)'" == "Circle"
class inspect .lists12_dlg._dc_symbols[3]
assert "`r(value)'" == "Square box"
class inspect .lists12_dlg._dv_symbols[3]
assert "`r(value)'" == "square"
* _colors: Custom first, no Default
class inspect .lists12_dlg._dc__colors[1]
assert "`r(value)'" == "Custom"
class inspect .lists12_dlg._dv__colors[1]
assert "`r(value)'" == "custom"
class inspect .lists12_dlg._dc__colors[2]
assert "`r(value)'" == "Red"
class inspect .lists12_dlg._dc__colors[3]
assert "`r(value)'" == "Sky"
* _symbols: neither
class inspect .lists12_dlg._dc__symbols[1]
assert "`r(value)'" == "Circle"
class inspect .lists12_dlg._dc_schemes[2]
assert "`r(value)'" == "Plain"
* matrices with their sizes (newest first), the names as values
class inspect .lists12_dlg.main.ma.contents
local ma "`r(value)'"
class inspect .lists12_dlg.`ma'[1]
assert "`r(value)'" == "S[2,2]"
class inspect .lists12_dlg.`ma'[2]
assert "`r(value)'" == "A[2,3]"
class inspect .lists12_dlg.main.ma.values
local mv "`r(value)'"
class inspect .lists12_dlg.`mv'[2]
assert "`r(value)'" == "A"
class inspect .lists12_dlg.main.sq.contents
local sq "`r(value)'"
class inspect .lists12_dlg.`sq'[1]
assert "`r(value)'" == "S[2,2]"
* constraints: 128 characters of a long text and "..."
class inspect .lists12_dlg.main.cn.contents
local cn "`r(value)'"
class inspect .lists12_dlg.`cn'[1]
assert "`r(value)'" == "1: x = 1"
class inspect .lists12_dlg.`cn'[2]
assert strlen("`r(value)'") == 3 + 128 + 3 & substr("`r(value)'", -3, 3) == "..."
* globals, e(), a characteristic cut at every blank, a LIST name
class inspect .lists12_dlg.main.gl.contents
local gl "`r(value)'"
class inspect .lists12_dlg.`gl'
assert r(arrnels) >= 1
class inspect .lists12_dlg.main.ev.contents
local ev "`r(value)'"
class inspect .lists12_dlg.`ev'[2]
assert "`r(value)'" == "mpg"
class inspect .lists12_dlg.main.ch.contents
local ch "`r(value)'"
class inspect .lists12_dlg.`ch'[2]
assert "`r(value)'" == ""
class inspect .lists12_dlg.`ch'[3]
assert "`r(value)'" == "beta"
class inspect .lists12_dlg.main.nm.contents
assert "`r(value)'" == "mat"

* VERSION 8: every request makes a list of its own
_dialog create lists8
class inspect .lists8_dlg.main.a.contents
assert "`r(value)'" == "_dclst_0"
class inspect .lists8_dlg.main.b.contents
assert "`r(value)'" == "_dclst_1"

capture _dialog create badlist
assert _rc == 133

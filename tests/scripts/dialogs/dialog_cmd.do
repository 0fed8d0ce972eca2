* _dialog create, show, run and discard as a user types them, and the
* program's own dialog commands in batch mode.
quietly set obs 1234
generate x = _n
global mymac "hello there"

_dialog create mydlg
class inspect .mydlg_dlg.main.ck1.value
assert r(value) == 1
class inspect .mydlg_dlg.main.ed1.value
assert "`r(value)'" == "hello there"
class inspect .mydlg_dlg.main.sp1.value
assert r(value) == 5
class inspect .mydlg_dlg.main.sp1.default
assert "`r(value)'" == "literal 5"
class inspect .mydlg_dlg._dlg_version
assert r(value) == 1210
class inspect .mydlg_dlg.ok1.label
assert "`r(value)'" == "Go"
* numbers from c() and r() are written out in full
quietly summarize x
class free mydlg_dlg
_dialog create mydlg
class inspect .mydlg_dlg.nums.ed3.value
assert "`r(value)'" == "79"
class inspect .mydlg_dlg.nums.ed4.value
assert "`r(value)'" == "1234"
class inspect .mydlg_dlg.nums.sp2.min
assert r(value) == 1234

* instance names: given, from __NAME(), and too long
_dialog create mydlg myreg
class inspect .myreg._dlg_rsrcname
assert "`r(value)'" == "myreg"
_dialog create mydlg, __NAME(abc) __MESSAGE(hi there)
class inspect .abc_dlg.__MESSAGE.value
assert "`r(value)'" == "hi there"
capture noisily _dialog create abcdefghijklmnopqrstuvwxyzabc
assert _rc == 198
_dialog create abcdefghijklmnopqrstuvwxyzab
class inspect .abcdefghijklmnopqrstuvwxyzab_dlg._dlg_version
assert r(value) == 1200

* refusals
capture noisily _dialog create my-dlg
assert _rc == 198
capture _dialog create nosuchdialog
assert _rc == 601
capture noisily _dialog create broken
assert _rc == 100
capture _dialog frobnicate mydlg
assert _rc == 198
capture _dialog
assert _rc == 198
capture noisily _dialog create mydlg, bogus
assert _rc == 198
capture _dialog run mydlg_dlg extra
assert _rc == 101

* show and run without a window: loaded, checked, forgotten by the table
_dialog show mydlg
assert "`.mydlg_dlg._dlg_CLSRNAME'" == "mydlg_dlg" & `.mydlg_dlg._dlg_reset' == 0
_dialog run mydlg_dlg
capture _dialog run nosuch_dlg
assert _rc == 111
_dialog discard
capture _dialog discard mydlg_dlg
assert _rc == 111

* the dialog of the last estimation
capture noisily _dialog show predict
assert _rc == 301
program define sqreg, eclass
    ereturn post
    ereturn local cmd "sqreg"
end
sqreg
_dialog show predict
class inspect .sqreg_p_dlg._dlg_rsrcfname
assert "`r(value)'" == "sqreg_p"
program define myest, eclass
    ereturn post
    ereturn local cmd "myest"
    ereturn local predict "myest_p"
end
myest
_dialog create predict
class inspect .myest_p_dlg._dlg_asynchronous
assert r(value) == 0
* an edit whose default is e(cmd) and that forgets its value
_dialog create mydlg
class inspect .mydlg_dlg.main.ed2.value
assert "`r(value)'" == "myest"

* maxdb sizes the table of loaded dialogs: it changes only once discard has
* emptied it
capture noisily set maxdb 20
assert _rc == 110 & c(maxdb) == 50

* discard forgets every dialog with the class system
discard
capture _dialog run mydlg_dlg
assert _rc == 111
set maxdb 20
assert c(maxdb) == 20

* the program's own dialogs do nothing in batch mode
about_dlg
use_dlg
capture use_dlg now
assert _rc == 198

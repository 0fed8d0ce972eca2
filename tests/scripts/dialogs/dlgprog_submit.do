* Dialog programs build the command that GetSubmit gives, in a shown box.
quietly set obs 12
_dialog show dlgprog_t3
.dlgprog_t3_dlg.create STRING s
program define getsub
    args prog
    .dlgprog_t3_dlg.sub1.uaction = "`prog'"
    .dlgprog_t3_dlg.GetSubmit s
end
.dlgprog_t3_dlg.main.vl.value = "price mpg"
.dlgprog_t3_dlg.main.ck.value = 1
getsub command
assert "`.dlgprog_t3_dlg.s.value'" == "summarize price mpg, detail"
* without the argument the command is printed
.dlgprog_t3_dlg.GetSubmit
.dlgprog_t3_dlg.main.vl.value = "i.rep78 weight"
getsub xi
assert "`.dlgprog_t3_dlg.s.value'" == "xi: regress i.rep78 weight"
* inrange: both missing, 1 to N, one end, both ends
.dlgprog_t3_dlg.main.lo.value = .
.dlgprog_t3_dlg.main.hi.value = .
getsub range
assert "`.dlgprog_t3_dlg.s.value'" == "list"
foreach pair in "1 12 list" "5 . list in 5" ". 7 list in 7" "5 5 list in 5" "5 9 list in 5/9" {
    gettoken lo pair : pair
    gettoken hi want : pair
    .dlgprog_t3_dlg.main.lo.value = `lo'
    .dlgprog_t3_dlg.main.hi.value = `hi'
    getsub range
    assert "`.dlgprog_t3_dlg.s.value'" == trim("`want'")
}
* optionarg /hidedefault: nothing at the default
getsub level
assert "`.dlgprog_t3_dlg.s.value'" == "ci x"
.dlgprog_t3_dlg.main.sp.value = 90
getsub level
assert "`.dlgprog_t3_dlg.s.value'" == "ci x, level(90)"
* a put line naming a hidden control contributes nothing unless /hidden
.dlgprog_t3_dlg.main.ed.value = "Abc"
.dlgprog_t3_dlg.main.ed.hide
getsub hidden
assert "`.dlgprog_t3_dlg.s.value'" == "c Abc"
.dlgprog_t3_dlg.main.ed.show
getsub hidden
assert "`.dlgprog_t3_dlg.s.value'" == "a Abc b c Abc"
* a failing program gives the empty text
getsub exit7
assert "`.dlgprog_t3_dlg.s.value'" == ""
* conditions
.dlgprog_t3_dlg.main.ed.disable
getsub conds
assert "`.dlgprog_t3_dlg.s.value'" == "ck H nocase contains"
.dlgprog_t3_dlg.main.ed.enable
.dlgprog_t3_dlg.main.ck.value = 0
.dlgprog_t3_dlg.main.ed.value = "abc"
getsub conds
assert "`.dlgprog_t3_dlg.s.value'" == "iseq nocase contains"
* these messages print whatever the debug setting
getsub badquote
getsub modifier
* a file name holding the closing compound quote cannot be quoted
.dlgprog_t3_dlg.main.fn.value = "a" + char(34) + char(39) + "b.txt"
getsub file
assert "`.dlgprog_t3_dlg.s.value'" == ""
.dlgprog_t3_dlg.main.fn.value = "my file.txt"
getsub file
assert `"`.dlgprog_t3_dlg.s.value'"' == `"type using("my file.txt")"'
* call dispatches an action in the box's frame, as Execute does
getsub callit
assert "`.dlgprog_t3_dlg.s.value'" == "called"
assert `.dlgprog_t3_dlg.main.ed.disabled' == 1
.dlgprog_t3_dlg.Execute "main.ed.enable"
assert `.dlgprog_t3_dlg.main.ed.disabled' == 0
* SaveState renews the saved state that Cancel brings back
.dlgprog_t3_dlg.main.ed.value = "saved"
.dlgprog_t3_dlg.SaveState
.dlgprog_t3_dlg.main.ed.value = "later"
.dlgprog_t3_dlg.Cancel
_dialog show dlgprog_t3
assert "`.dlgprog_t3_dlg.main.ed.value'" == "saved"
* close closes the box as Cancel does
.dlgprog_t3_dlg.main.ed.value = "gone"
getsub closeit
_dialog show dlgprog_t3
assert "`.dlgprog_t3_dlg.main.ed.value'" == "saved"
* Ok on a box without an OK button: 111, the box stays
.dlgprog_t3_dlg._dlg_btnok = ""
capture .dlgprog_t3_dlg.Ok
assert _rc == 111
* discard finds the box only while it has its window
_dialog discard dlgprog_t3_dlg

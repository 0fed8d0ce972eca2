* The member programs of the edit, checkbox, radio, combo box, list box,
* text and button controls from a do-file, before and after the dialog has
* its (headless) windows.
quietly set obs 1

* Not shown: seton sets the value alone, setvalue on a combo box changes
* nothing, additem needs a window; setvalue keeps max characters.
_dialog create ctla_ctl
.ctla_ctl_dlg.main.ck.seton
assert `.ctla_ctl_dlg.main.ck.value' == 1
.ctla_ctl_dlg.main.dd.setvalue Median
assert "`.ctla_ctl_dlg.main.dd.value'" == ""
capture .ctla_ctl_dlg.main.dd.additem extra
assert _rc == 111
.ctla_ctl_dlg.main.ed.setvalue "abcdefgh"
assert "`.ctla_ctl_dlg.main.ed.value'" == "abcde"

* Shown: the checkbox runs onclickon once, the radio group starts on its
* first button, the drop-down list takes its first value for an unknown one,
* the list box its first line.
_dialog run ctla_ctl_dlg
assert "`.ctla_ctl_dlg.log.value'" == "+1"
assert `.ctla_ctl_dlg.main.r1.value' == 1 & `.ctla_ctl_dlg.main.r2.value' == 0
assert "`.ctla_ctl_dlg.main.dl.value'" == "mean"
assert "`.ctla_ctl_dlg.main.lb.value'" == "mean"
assert "`.ctla_ctl_dlg.main.lm.value'" == ""

* setvalue on a shown edit runs onchange once.
.ctla_ctl_dlg.main.ed.setvalue "xy"
assert "`.ctla_ctl_dlg.log.value'" == "+1c"
assert "`.ctla_ctl_dlg.main.ed.value'" == "xy"

* Radio buttons: seton chooses one, the others are set off.
.ctla_ctl_dlg.main.r3.seton
assert `.ctla_ctl_dlg.main.r1.value' == 0 & `.ctla_ctl_dlg.main.r3.value' == 1
.ctla_ctl_dlg.main.ck.setoff
assert `.ctla_ctl_dlg.main.ck.value' == 0

* Combo and list boxes select by value.
.ctla_ctl_dlg.main.dl.setvalue p50
assert "`.ctla_ctl_dlg.main.dl.value'" == "p50"
.ctla_ctl_dlg.main.lb.setvalue mode
assert "`.ctla_ctl_dlg.main.lb.value'" == "mode"
.ctla_ctl_dlg.main.dl.append more
assert "`.ctla_ctl_dlg.main.dl.value'" == "p50"
.ctla_ctl_dlg.main.dd.additem extra
.ctla_ctl_dlg.main.dd.repopulate
.ctla_ctl_dlg.main.lb.delitem nosuch

* A quoted word of the value-text language loses both its quotes.
.ctla_ctl_dlg.main.ed.setdefault literal "Two words"
assert "`.ctla_ctl_dlg.main.ed.defaultval'" == "Two words"

* Text labels and buttons.
.ctla_ctl_dlg.main.tx.setlabel ""
assert "`.ctla_ctl_dlg.main.tx.label'" == ""
.ctla_ctl_dlg.main.tx.setlabel "A new note"
assert "`.ctla_ctl_dlg.main.tx.label'" == "A new note"
.ctla_ctl_dlg.main.bt.setlabel "Run"
assert "`.ctla_ctl_dlg.main.bt.label'" == "Run"
_dialog discard

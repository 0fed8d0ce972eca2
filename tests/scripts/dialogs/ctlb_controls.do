* The member programs of the spinner, colour, variable-list, file-browse and
* expression controls from a do-file, before and after the dialog has its
* (headless) windows.
quietly set obs 1

* Not shown: the spinner keeps its members alone.
_dialog create ctlb_ctl
.ctlb_ctl_dlg.main.sp.setvalue 12
assert `.ctlb_ctl_dlg.main.sp.value' == 12
capture .ctlb_ctl_dlg.main.sp.setvalue 25
assert _rc == 198
capture .ctlb_ctl_dlg.main.sp.setvalue abc
assert _rc == 109
assert `.ctlb_ctl_dlg.main.sp.value' == 12

_dialog run ctlb_ctl_dlg

* Spinner ranges: a value outside the new range becomes its minimum and
* onchange runs; a value inside is left alone.
.ctlb_ctl_dlg.main.sp.setvalue 3
local before "`.ctlb_ctl_dlg.log.value'"
.ctlb_ctl_dlg.main.sp.setrange 5 .
assert `.ctlb_ctl_dlg.main.sp.value' == 5
assert "`.ctlb_ctl_dlg.log.value'" == "`before'c"
.ctlb_ctl_dlg.main.sp.setrange 0 20
.ctlb_ctl_dlg.main.sp.setvalue 12
.ctlb_ctl_dlg.main.sp.setrange 1 10
assert `.ctlb_ctl_dlg.main.sp.value' == 1
.ctlb_ctl_dlg.main.sp.setrange 10 1
assert `.ctlb_ctl_dlg.main.sp.min' == 10 & `.ctlb_ctl_dlg.main.sp.max' == 10
assert `.ctlb_ctl_dlg.main.sp.value' == 10
capture .ctlb_ctl_dlg.main.sp.setrange 1 2 3
assert _rc == 101

* Colours: three integer words, or a text that gives three invalid parts.
assert "`.ctlb_ctl_dlg.main.co.value'" == "255 0 0"
.ctlb_ctl_dlg.main.co.setvalue 0 128 255
assert "`.ctlb_ctl_dlg.main.co.value'" == "0 128 255"
.ctlb_ctl_dlg.main.co.setvalue abc
assert "`.ctlb_ctl_dlg.main.co.value'" == "0 0 0"

* Variable lists keep at most 2,048 characters.
.ctlb_ctl_dlg.main.vl.setvalue "price"
.ctlb_ctl_dlg.main.vl.append " mpg"
assert "`.ctlb_ctl_dlg.main.vl.value'" == "price mpg"
local long ""
forvalues i = 1/210 {
    local long "`long'vvvvvvvvvv"
}
.ctlb_ctl_dlg.main.vn.setvalue "`long'"
local got "`.ctlb_ctl_dlg.main.vn.value'"
local n : length local got
assert `n' == 2048

* File and expression fields: 499 and 2,064 characters.
.ctlb_ctl_dlg.main.fb.setvalue "`long'"
local got "`.ctlb_ctl_dlg.main.fb.value'"
local n : length local got
assert `n' == 499
.ctlb_ctl_dlg.main.ex.setvalue "`long'"
local got "`.ctlb_ctl_dlg.main.ex.value'"
local n : length local got
assert `n' == 2064
.ctlb_ctl_dlg.main.fb.setposition . . 300
.ctlb_ctl_dlg.main.fb.setlabel "Find..."
assert "`.ctlb_ctl_dlg.main.fb.label'" == "Find..."
_dialog discard

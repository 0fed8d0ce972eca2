* The messages of property programs that print whatever the debug setting.
_dialog create dlgcore_t1
.dlgcore_t1_dlg.create DOUBLE d
capture noisily .dlgcore_t1_dlg.create STRING d
display _rc
.dlgcore_t1_dlg.create CHILD dlgcore_kid
capture noisily .dlgcore_t1_c1.PARENT.callthru
display _rc
* debug lines only with debug on
capture noisily .dlgcore_t1_dlg.d.setvalue "2"
set debug on
capture noisily .dlgcore_t1_dlg.d.setvalue "2"
* create's refusals: a dialog says dlg_create, a child dialog child_create
foreach c in "FOO x" "LIST" "ARRAY" "STRING" {
    capture noisily .dlgcore_t1_dlg.create `c'
    display _rc
}
foreach c in "FOO x" "LIST" {
    capture noisily .dlgcore_t1_dlg.dlgcore_kid.create `c'
    display _rc
}
set debug off

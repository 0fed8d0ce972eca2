* A class path in a value is found relative to the dialog of the object
* being set, in the text form as in the number form; a full path works too.
_dialog show v9
.v9_dlg.create STRING ss
.v9_dlg.create DOUBLE dd
.v9_dlg.main.e1.setvalue "abcd"
.v9_dlg.main.e2.setvalue class main.e1.value
.v9_dlg.ss.setvalue class main.e1.value
assert "`.v9_dlg.main.e2.value'" == "abcd"
assert "`.v9_dlg.ss.value'" == "abcd"
.v9_dlg.main.e2.setvalue "x"
.v9_dlg.main.e2.setvalue class v9_dlg.main.e1.value
assert "`.v9_dlg.main.e2.value'" == "abcd"
.v9_dlg.main.e1.setvalue "7"
.v9_dlg.dd.setvalue class main.e1.value
assert `.v9_dlg.dd.value' == 7
.v9_dlg.Cancel

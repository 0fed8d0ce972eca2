* Member programs of dialog controls and child dialogs, without windows.
quietly set obs 1
global mymac "hello there"
_dialog create mydlg

* setdefault: numbers for numeric controls, value texts for string ones
.mydlg_dlg.main.ed1.setdefault global mymac
assert "`.mydlg_dlg.main.ed1.defaultval'" == "hello there"
assert "`.mydlg_dlg.main.ed1.value'" == ""
.mydlg_dlg.main.ed1.setdefault "global mymac"
assert "`.mydlg_dlg.main.ed1.defaultval'" == "global mymac"
.mydlg_dlg.main.ck2.setdefault 1
assert `.mydlg_dlg.main.ck2.defaultval' == 1
capture .mydlg_dlg.main.ck2.setdefault "1"
assert _rc == 198
capture .mydlg_dlg.main.tx1.setdefault 1
assert _rc == 111

* setoption, settooltip, setlabel and the members they need
.mydlg_dlg.main.ck1.setoption newopt
assert "`.mydlg_dlg.main.ck1.altvalue'" == "newopt"
.mydlg_dlg.main.ck1.settooltip "a new tip"
assert "`.mydlg_dlg.main.ck1.tooltip'" == "a new tip"
capture .mydlg_dlg.main.tx1.setoption x
assert _rc == 111
.mydlg_dlg.main.tx1.setlabel "Changed"
assert "`.mydlg_dlg.main.tx1.label'" == "Changed"

* enable, disable, show, hide change the members alone
.mydlg_dlg.main.ck1.disable
assert `.mydlg_dlg.main.ck1.disabled' == 1
.mydlg_dlg.main.ck1.enable
assert `.mydlg_dlg.main.ck1.disabled' == 0
.mydlg_dlg.main.ed1.hide
assert `.mydlg_dlg.main.ed1.hidden' == 1
.mydlg_dlg.main.ed1.show
assert `.mydlg_dlg.main.ed1.hidden' == 0

* setposition: "." keeps a value; a word that is no integer, or a fifth word
.mydlg_dlg.main.ck1.setposition . . 200
capture .mydlg_dlg.main.ck1.setposition 10 20 x
assert _rc == 198
capture .mydlg_dlg.main.ck1.setposition 1 2 3 4 5
assert _rc == 101

* withvalue without a window, and without the @ it needs
.mydlg_dlg.main.ck1.withvalue main.ed1.setvalue @
capture .mydlg_dlg.main.ck1.withvalue main.ed1.setvalue
assert _rc == 111

* child dialogs: names from the base dialog, a child of a child, a clash
.mydlg_dlg.create CHILD sub
.mydlg_dlg.create CHILD sub AS sub2
assert "`.mydlg_dlg.sub._dlg_rsrcname'" == "mydlg_c1"
assert "`.mydlg_dlg.sub2._dlg_rsrcname'" == "mydlg_c2"
assert `.mydlg_dlg._dlg_childCount.value' == 2
assert `.mydlg_c1._dlg_isChild' == 1 & `.mydlg_c1._dlg_modal' == 1
assert "`.mydlg_c1._parent'" == "mydlg_dlg"
assert "`.mydlg_c1.PARENT._dlg_rsrcname'" == "mydlg_dlg"
assert "`.mydlg_c1.ok1.target'" == "_parent"
capture class inspect .mydlg_c1._dlg_btnsubmit
assert _rc == 4012
.mydlg_c1.create CHILD sub AS grand, nomodal allowsubmit
assert "`.mydlg_c1.grand._dlg_rsrcname'" == "mydlg_c3"
assert "`.mydlg_c3._dlg_baseParent'" == "mydlg_dlg"
assert "`.mydlg_c3._parent'" == "mydlg_c1"
assert `.mydlg_c3._dlg_modal' == 0
assert "`.mydlg_c3._dlg_btnsubmit'" == "sub1"
* created again through its d_child member: the same instance
.mydlg_dlg.create CHILD sub
assert `.mydlg_dlg._dlg_childCount.value' == 3
.mydlg_dlg.Declare string x = "taken"
capture noisily .mydlg_dlg.create CHILD sub AS x
assert _rc == 4009
capture .mydlg_dlg.create CHILD
assert _rc == 198
capture .mydlg_dlg.create CHILD sub ASX y
assert _rc == 198
capture .mydlg_dlg.create CHILD nosuch
assert _rc == 601

* d_child programs: property objects in the child, its exit strings
.mydlg_dlg.sub.create STRING s1
assert "`.mydlg_c1.s1._parent'" == "mydlg_c1"
.mydlg_dlg.sub.create BOOLEAN b1
assert `.mydlg_c1.b1.value' == 0
.mydlg_dlg.sub.create LIST l1
assert `.mydlg_c1.l1.arrnels' == 0
capture .mydlg_dlg.sub.create WIDGET w
assert _rc == 198
capture .mydlg_dlg.sub.create STRING
assert _rc == 198
.mydlg_dlg.sub.setExitString "done here"
assert "`.mydlg_c1._dlg_cmdExitString'" == "done here"
.mydlg_dlg.sub.setExitAction "script go"
assert "`.mydlg_c1._dlg_cmdOkAction'" == "script go"
assert "`.mydlg_c1._dlg_cmdSubmitAction'" == "script go"
.mydlg_dlg.sub.setOkAction "script ok"
assert "`.mydlg_c1._dlg_cmdOkAction'" == "script ok"
assert "`.mydlg_c1._dlg_cmdSubmitAction'" == "script go"
capture noisily .mydlg_dlg.sub.setExitString
assert _rc == 111
.mydlg_dlg.sub.callthru "script go"
capture .mydlg_dlg.sub.settitle "New title"
assert _rc == 111

* property objects in the dialog itself
.mydlg_dlg.create DOUBLE d1
assert `.mydlg_dlg.d1.value' == 0
.mydlg_dlg.create PSTRING ps1
assert "`.mydlg_dlg.ps1.value'" == ""

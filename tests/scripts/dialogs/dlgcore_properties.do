* Property objects of a dialog driven from a do-file: create, the member
* programs of each class, and the parent link of a child box.
quietly set obs 1
_dialog create dlgcore_t1

* DOUBLE: setvalue takes numbers, never quoted ones
.dlgcore_t1_dlg.create DOUBLE d
.dlgcore_t1_dlg.d.setvalue 2.5
.dlgcore_t1_dlg.d.increment
assert `.dlgcore_t1_dlg.d.value' == 3.5
capture .dlgcore_t1_dlg.d.setvalue "2"
assert _rc == 198
assert `.dlgcore_t1_dlg.d.value' == 3.5
global twelve 12
.dlgcore_t1_dlg.d.setvalue global twelve
assert `.dlgcore_t1_dlg.d.value' == 12
.dlgcore_t1_dlg.d.setvalue -4
.dlgcore_t1_dlg.d.decrement
assert `.dlgcore_t1_dlg.d.value' == -5

* STRING: a numlist expanded, each number followed by a blank
.dlgcore_t1_dlg.create STRING s
.dlgcore_t1_dlg.s.setvalue "1/3"
.dlgcore_t1_dlg.s.expandNumlist
assert "`.dlgcore_t1_dlg.s.value'" == "1 2 3 "
.dlgcore_t1_dlg.s.append "and more"
assert "`.dlgcore_t1_dlg.s.value'" == "1 2 3 and more"
.dlgcore_t1_dlg.s.storeDialogClassName
assert "`.dlgcore_t1_dlg.s.value'" == "dlgcore_t1_dlg"

* SVECTOR: indexes 1 to 1000, size after store, case-sensitive findstr
.dlgcore_t1_dlg.create SVECTOR v
.dlgcore_t1_dlg.v.store 3 "c"
assert `.dlgcore_t1_dlg.v.size' == 3
.dlgcore_t1_dlg.v.store 1000 "x"
assert `.dlgcore_t1_dlg.v.size' == 1000
capture .dlgcore_t1_dlg.v.store 1001 "x"
assert _rc == 198
capture .dlgcore_t1_dlg.v.store 0 "x"
assert _rc == 198
.dlgcore_t1_dlg.v.findstr "C"
assert `.dlgcore_t1_dlg.v.position' == 0
.dlgcore_t1_dlg.v.findstr "c"
assert `.dlgcore_t1_dlg.v.position' == 3
.dlgcore_t1_dlg.v.dropall
assert `.dlgcore_t1_dlg.v.size' == 0

* LIST: an empty array that tokenize fills and subscripts reach
.dlgcore_t1_dlg.create LIST words
.dlgcore_t1_dlg.words[1] = "first"
.dlgcore_t1_dlg.s.setvalue `"a "b c" d"'
.dlgcore_t1_dlg.s.tokenize words
assert `.dlgcore_t1_dlg.words.arrnels' == 3
assert "`.dlgcore_t1_dlg.words[2]'" == "b c"
.dlgcore_t1_dlg.create LIST words
assert `.dlgcore_t1_dlg.words.arrnels' == 3
.dlgcore_t1_dlg.v.copyFromArray words
assert `.dlgcore_t1_dlg.v.size' == 3
.dlgcore_t1_dlg.create STRING joined
.dlgcore_t1_dlg.joined.storeClsArrayToQuotedStr words
assert `"`.dlgcore_t1_dlg.joined.value'"' == `""a" "b c" "d""'
.dlgcore_t1_dlg.v.copyToString joined
assert "`.dlgcore_t1_dlg.joined.value'" == "a b c d"

* BOOLEAN and withvalue: the value put into an action of the dialog
.dlgcore_t1_dlg.create BOOLEAN b
.dlgcore_t1_dlg.b.settrue
assert `.dlgcore_t1_dlg.b.value' == 1
.dlgcore_t1_dlg.b.storeClsObjectExists main.nosuch
assert `.dlgcore_t1_dlg.b.value' == 0
.dlgcore_t1_dlg.create DOUBLE copy
.dlgcore_t1_dlg.d.setvalue 2.5
.dlgcore_t1_dlg.d.withvalue copy.setvalue @
assert `.dlgcore_t1_dlg.copy.value' == 2.5

* a name taken by another class is refused whatever the debug setting;
* the same class again keeps its value
capture .dlgcore_t1_dlg.create STRING d
assert _rc == 4009
.dlgcore_t1_dlg.create DOUBLE d
assert `.dlgcore_t1_dlg.d.value' == 2.5

* a child box reaches its parent through PARENT.callthru
.dlgcore_t1_dlg.create CHILD dlgcore_kid
.dlgcore_t1_dlg.d.setvalue 1
.dlgcore_t1_c1.PARENT.callthru "gaction d.increment"
assert `.dlgcore_t1_dlg.d.value' == 2
capture .dlgcore_t1_c1.PARENT.callthru
assert _rc == 111

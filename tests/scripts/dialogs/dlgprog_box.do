* notes_dlg and the member programs of a box and its pages that need no window.
capture notes_dlg
local nodata = _rc
quietly set obs 2
assert `nodata' == 111
generate price = 1
generate pmg = 2
generate mpg = 3
notes_dlg
notes_dlg price
notes_dlg mp
capture notes_dlg price mpg
assert _rc == 198
* an abbreviation that fits two variables gives the lookup's code
capture notes_dlg p
assert _rc == 111
capture notes_dlg nosuch
assert _rc == 111

_dialog create dlgprog_t1
* settitle on the box sets the title (its first page's label), on a page its label
.dlgprog_t1_dlg.settitle "New title"
assert "`.dlgprog_t1_dlg.main.label'" == "New title"
.dlgprog_t1_dlg.opts.settitle "Page two"
assert "`.dlgprog_t1_dlg.opts.label'" == "Page two"
assert "`.dlgprog_t1_dlg.main.label'" == "New title"
.dlgprog_t1_dlg.opts.settabtitle "Extras"
assert "`.dlgprog_t1_dlg.opts.tabtitle'" == "Extras"
capture .dlgprog_t1_dlg.settabtitle "x"
assert _rc == 111
* a page without a window: setactive does nothing and succeeds
.dlgprog_t1_dlg.main.setactive
* a box that was created but not shown has no window
foreach p in GetSubmit Submit SaveState Ok Cancel Reset Execute {
    capture .dlgprog_t1_dlg.`p'
    assert _rc == 111
}

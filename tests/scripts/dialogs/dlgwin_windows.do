* _dialog show gives a box its windows on the headless back end: the box,
* its tab control, pages and controls have handles, the tab members are set,
* and boxes are placed on a 1280 x 1024 work area.
quietly set obs 1
_dialog show dlgwin_two
assert "`.dlgwin_two_dlg._dlg_hwnd.objtype'" == "blob"
assert "`.dlgwin_two_dlg._dlg_thwnd.objtype'" == "blob"
assert "`.dlgwin_two_dlg.main._dlg_dwnd.objtype'" == "blob"
assert "`.dlgwin_two_dlg.opt.x.cwnd.objtype'" == "blob"
assert `.dlgwin_two_dlg._dlg_tabcount' == 2
assert "`.dlgwin_two_dlg._dlg_tablist[1]'" == "main"
assert "`.dlgwin_two_dlg._dlg_tablist[2]'" == "opt"
assert `.dlgwin_two_dlg._dlg_activetab' == 0
assert `.dlgwin_two_dlg.opt.tabindex' == 1

* The first box is centred (on the work area less 100 pixels of height) and
* moved 25 pixels right and down; the second opens 25 pixels further.
assert `.dlgwin_two_dlg._dlg_POSITION.xloc' == 465
assert `.dlgwin_two_dlg._dlg_POSITION.yloc' == 337
_dialog create dlgwin_two other_dlg
_dialog run other_dlg
assert `.other_dlg._dlg_POSITION.xloc' == 490
assert `.other_dlg._dlg_POSITION.yloc' == 362

* Showing a box on the screen again brings the same box forward.
_dialog show dlgwin_two
assert `.dlgwin_two_dlg._dlg_POSITION.xloc' == 465

* A position given in the file places the box: x less the frame, y as given.
_dialog show dlgwin_placed
assert `.dlgwin_placed_dlg._dlg_POSITION.xloc' == 90
assert `.dlgwin_placed_dlg._dlg_POSITION.yloc' == 50
assert `.dlgwin_placed_dlg._dlg_tabcount' == 1

* Member programs act on the windows.
.dlgwin_two_dlg.main.e.setfocus
assert _rc == 0
.dlgwin_two_dlg.main.c.disable
assert `.dlgwin_two_dlg.main.c.disabled' == 1
.dlgwin_two_dlg.main.e.settooltip "Another tip"
assert "`.dlgwin_two_dlg.main.e._TOOLHWND.objtype'" == "blob"
capture .dlgwin_two_dlg.main.e.setposition 1 2 3 4 5
assert _rc == 101
* An edit takes x and y, or all four numbers: three are refused.
capture .dlgwin_two_dlg.main.e.setposition 1 2 3
assert _rc == 198
capture .dlgwin_two_dlg.main.e.setposition 1 2 . .
assert _rc == 0

* Discarding closes the box as Cancel would; shown again it opens where it was.
_dialog discard dlgwin_two_dlg
assert "`.dlgwin_two_dlg._dlg_CLSTODO'" == "_dlg_btncancel"
capture _dialog discard dlgwin_two_dlg
assert _rc == 111
_dialog run dlgwin_two_dlg
assert `.dlgwin_two_dlg._dlg_POSITION.xloc' == 465
_dialog discard

* PREINIT runs before the windows exist (its setfocus finds no window), the
* pages' blocks in page order, POSTINIT after (its setfocus is remembered).
_dialog show dlgwin_init
assert "`.dlgwin_init_dlg.order.value'" == "pre main_pre opt_pre main_post post"
capture confirm existence `.dlgwin_init_dlg.opt._dlg_lastfocused.objtype'
assert _rc == 6
assert "`.dlgwin_init_dlg.last._dlg_lastfocused.objtype'" == "blob"
_dialog discard

* A box shown again after Cancel makes its windows anew: the check box's
* click-off action, run as it is made, disables an edit whose window does not
* exist yet, and the edit's window then opens disabled.
_dialog show dlgwin_reshow
assert `.dlgwin_reshow_dlg.main.ed.disabled' == 1
.dlgwin_reshow_dlg.Cancel
.dlgwin_reshow_dlg.main.ed.enable
_dialog show dlgwin_reshow
assert `.dlgwin_reshow_dlg.main.ed.disabled' == 1
assert "`.dlgwin_reshow_dlg.main.ed.cwnd.objtype'" == "blob"
_dialog discard

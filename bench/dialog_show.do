* _dialog show of a box of 5 tabs and 200 controls on the headless back end:
* the box, its tab control, pages, standard buttons and control windows made,
* PREINIT and POSTINIT dispatched. Run from a scratch directory, naming the
* bench folder (where dialog_big.do is):
*     build/orvex -q -b do BENCH/dialog_show.do BENCH
* Writes bigshow.dlg into the current directory. Timer 1: 20 `_dialog show`
* (loading and windows) of fresh instances; timer 2: 20 `_dialog run` of
* loaded instances (the window step alone). Each figure / 20 is one show.
* Target: at most 20 ms for one `_dialog show`.
args bench
do "`bench'/dialog_big.do"
set maxdb 500
timer clear
_dialog show bigshow
_dialog discard
timer on 1
forvalues r = 1/20 {
    _dialog show bigshow, __NAME(s`r')
}
timer off 1
_dialog discard
forvalues r = 1/20 {
    _dialog create bigshow r`r'_dlg
}
timer on 2
forvalues r = 1/20 {
    _dialog run r`r'_dlg
}
timer off 2
* Every control of the last tab got its window.
quietly set obs 1
assert "`.r20_dlg.tab5.q5_40.cwnd.objtype'" == "blob"
assert `.r20_dlg._dlg_tabcount' == 5
_dialog discard
timer list

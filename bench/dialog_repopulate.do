* repopulate of a combo box and of a list box whose contents are the global
* macros, 10,000 of them, on the headless back end: the list is built again
* from its specification, the items cleared and added again and the value
* selected again. Run from a scratch directory:
*     build/orvex -q -b do bench/dialog_repopulate.do
* Writes repop.dlg into the current directory. Timer 1: 10 repopulates of the
* combo box; timer 2: 10 of the list box. Each figure / 10 is one repopulate.
* Target (on screen): at most 50 ms for one repopulate.
forvalues i = 1/10000 {
    global bench_g`i' "x"
}
tempname fh
file open `fh' using repop.dlg, write replace text
file write `fh' "VERSION 12.1" _n "POSITION . . 400 300" _n "OK ok1" _n "CANCEL can1" _n
file write `fh' "DIALOG main" _n "BEGIN" _n
file write `fh' "  COMBOBOX cb 10 10 200 ., dropdown contents(global) default(bench_g5000)" _n
file write `fh' "  LISTBOX lb 10 40 200 100, contents(global) default(bench_g5000)" _n
file write `fh' "END" _n
file close `fh'
_dialog show repop
quietly set obs 1
timer clear
timer on 1
forvalues r = 1/10 {
    .repop_dlg.main.cb.repopulate
}
timer off 1
timer on 2
forvalues r = 1/10 {
    .repop_dlg.main.lb.repopulate
}
timer off 2
* The value survives the refills.
assert "`.repop_dlg.main.cb.value'" == "bench_g5000"
assert "`.repop_dlg.main.lb.value'" == "bench_g5000"
_dialog discard
timer list

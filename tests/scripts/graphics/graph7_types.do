* graph7: which drawer a command goes to (the drawers not in this build are
* refused by name), the remembered command, and the graph size options;
* before any graph, graph7 alone fails in the twoway drawer with 102
clear
cap noi graph7
if _rc != 102 error 9
set obs 5
gen y = _n
gen x = 2*_n
gen z = 3
cap noi graph7 y x
cap noi graph7 y x z
cap noi graph7 y
cap noi graph7 y x, b
cap noi graph7 y x, ba
cap noi graph7 y x, box bar
cap noi graph7 y x, s
cap noi graph7 y x, matrix
cap noi graph7 y x, o
cap noi graph7 y x, pie
cap noi graph7 y x, st
cap noi graph7 y, hi twoway
cap noi gr7 y x, nobox
* the remembered command: graph7 alone repeats the last arguments
cap noi graph7 y, pie
cap noi graph7
assert _rc == 102
* graph (version 7) and plot (plot setting off) take the same way
cap noi version 7: graph y x, b
version 7: set plot off
cap noi plot y x, star
version 7: set plot on
* graph sizes are read before the drawer
cap noi graph7 y x, xsize(.49)
cap noi graph7 y x, xsize(.5) ysize(20)
cap noi graph7 y x, ysize(20.01)
cap noi graph7 y x, ysize(.5) xsize(20) box

* The drawing of bench/windows/graph.do in the console program (no window,
* no progressive copies), for the comparison of its timer 1.
set obs 1000000
set seed 12345
generate float x = runiform()
generate float y = rnormal()
serset create y x
* a first drawing (in the windowed program it makes the window), then the
* same drawing timed
program drawit
    gdi init 6 4 255 255 255
    gdi xalpha = 1000
    gdi xbeta = 30000
    gdi yalpha = 10666
    gdi ybeta = 2400
    gdi linergb = 0 0 0
    gdi penchange
    gdi symbol = circle
    gdi symbolsize = .01
    gdi scatter 0 2 1
    gdi end
end
drawit
timer clear
timer on 1
drawit
timer off 1
quietly timer list
tempname fh
file open `fh' using graph_times.txt, write replace text
file write `fh' "`r(t1)'" _n
file close `fh'

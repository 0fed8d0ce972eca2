* The graph window rows of bench/windows.py: a scatter of 1,000,000 filled
* circles drawn into a graph window (timer 1, with the window's progressive
* copies), the window's graph area then set to 1200 x 900 (the redraw after
* the resize: replay and repaint), and ten repaints of it from its raster.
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
window manage plotarea graph 1200 900
sleep 500
forvalues i = 1/10 {
    window manage plotarea graph 1200 900
    sleep 100
}

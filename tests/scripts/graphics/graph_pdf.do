* translate @Graph to PDF and to the printer: the files written, the options
* and their refusals
capture noisily translate @Graph a.pdf
assert _rc == 601
gdi init 6 4 255 255 255
gdi line 0 0 1 1
gdi text 1 1 label
gdi end
translate @Graph a.pdf
confirm file a.pdf
capture noisily translate @Graph a.pdf
assert _rc == 602
translate @Graph a.pdf, replace orientation(landscape) mag(50) fontface(Times) scheme(whitebg) usegphsize(off) xsize(3) ysize(2)
capture noisily translate @Graph b.pdf, orientation(sideways)
assert _rc == 198
capture noisily translate @Graph b.pdf, orvexfonts(maybe)
assert _rc == 100
capture noisily translate @Graph b.pdf, xsize(30)
assert _rc == 198
capture noisily translate @Graph b.pdf, mag(big)
assert _rc == 198
capture noisily translate @Graph b.pdf, scheme(pastel)
assert _rc == 198
capture noisily translate @Graph b.pdf, width(100)
assert _rc == 198
capture confirm file b.pdf
assert _rc == 601
capture noisily translate @Graph __PRINT, translator(Graph2pdf)
assert _rc == 198
capture noisily translate @Graph c.pdf, name(nosuch)
assert _rc == 693
translate @Graph out.prn, translator(Graph2prn) lmargin(0.5) tmargin(2)
confirm file out.prn
capture noisily translate @Graph out2.prn, translator(Graph2prn) orientation(landscape)
assert _rc == 198

* the messages of gdi's serset plots
set obs 2
gen x = _n
gen str3 s = "a"
serset create x s
gdi init 5 4 255 255 255
capture noisily gdi scattervalue 0 1 1 2 %9.2f
capture noisily gdi scatterlabel 0 1 1 1
capture noisily gdi scatterlabel 0 1 1 1 __key(1)
capture noisily gdi scatter 0 1 1 extra
capture noisily gdi tsnatscale 0 100 5
capture noisily gdi tsnatscale 0 100 5, daily monthly
gdi end

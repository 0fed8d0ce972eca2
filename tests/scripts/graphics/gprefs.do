set linesize 255
set obs 1
gprefs query
gprefs reset window
gprefs query window
assert "`r(scheme)'" == "blackbg"
capture noisily gprefs set window xsize 25
assert _rc == 198
gprefs query window
assert "`r(xsize)'" == "6.00"
gprefs set custom2 pen3_color 10 20 30
gprefs query custom2
assert "`r(pen3_color)'" == " 10  20  30"
gprefs query whitebg
assert "`r(pen3_color)'" == "128  64   0"
capture noisily gprefs set custom1 pen1_color 1 2
assert _rc == 198
capture noisily gprefs set custom1 pen1_color 1 x 3
capture noisily gprefs set custom1 bogus 1
capture noisily gprefs frob
assert _rc == 101
capture noisily gprefs set blackbg pen1_c 1 2 3
assert _rc == 101
gprefs set custom3 pen1_c 9 9 9
gprefs set custom3 pen1_thick 3
gprefs set custom3 symmag_O 150
gprefs set custom3 usepens off
gprefs query custom3
gprefs reset custom3
gprefs query custom3
assert "`r(pen1_color)'" == "  0   0   0"
gprefs set window scheme WHITE
gprefs set window fontface "DejaVu Sans"
gprefs set win ysize 3.5
gprefs set window displaythick on
gprefs query window
* the changes are kept in the preference file at once
file open h using "~/.config/orvex/orvex12.prefs", read text
local found 0
file read h line
while r(eof) == 0 {
    if `"`line'"' == "pen_red=255,0,0,10,255,128,0,224,64,0" local found = `found' + 1
    if `"`line'"' == "fontface=DejaVu Sans" local found = `found' + 1
    if `"`line'"' == "[gschemecustom_2]" | `"`line'"' == "[gscreen]" local found = `found' + 1
    file read h line
}
file close h
assert `found' == 4
* a scheme word or a font face that cannot be read: the message says which
capture noisily gprefs set window scheme bogus
assert _rc == 198
capture noisily gprefs set window fontface Foo
assert _rc == 198
gprefs set window fontface default
gprefs set window fontfacemono "default"
gprefs query window
assert "`r(scheme)'" == "whitebg" & "`r(fontface)'" == "Arial" & "`r(fontfacemono)'" == "Courier New"

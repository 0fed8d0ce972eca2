* gdi: opening a graph, registers, their checks and the gdi() macro function
* with no graph open, every word but topwindow is 1 and gdi end does nothing
set obs 1
assert "`gdi(xalpha)'" == "1"
assert "`gdi(foo)'" == "1"
gdi end
assert _rc == 0
capture gdi pen = 3
assert _rc == 198
assert "`gdi(newjitterseed)'" == "1"

* c(jitterseed) comes from the same generator
assert mod(c(jitterseed), 2) == 1 & inrange(c(jitterseed), 10001, 999999)
gdi init 5 4 255 255 255
* two new jitter seeds are different odd numbers in range
local a = `gdi(newjitterseed)'
local b = `gdi(newjitterseed)'
assert `a' != `b'
assert mod(`a', 2) == 1 & mod(`b', 2) == 1
assert inrange(`a', 10001, 999999) & inrange(`b', 10001, 999999)
assert "`gdi(xsize)'" == "32000"
assert "`gdi(ysize)'" == "25600"
assert "`gdi(xmetric)'" == "5"
assert "`gdi(ymetric)'" == "4"
assert "`gdi(foo)'" == ""
assert "`gdi(xtransform)'" == "linear"
assert "`gdi(record)'" == "yes"
assert "`gdi(maybedraw)'" == "yes"
gdi xtransform = ln
assert "`gdi(xtransform)'" == "ln"
gdi xbounds = 10 0
assert "`gdi(xreverse)'" == "1"
assert "`gdi(yreverse)'" == "0"
gdi xalpha = 2 + 3
assert "`gdi(xalpha)'" == "5"
gdi maybedraw = no
assert "`gdi(maybedraw)'" == "no"
gdi maybedraw = yes
gdi textangle = 45
capture gdi textangle = 400
assert _rc == 198
capture gdi pen = 10
assert _rc == 198
capture gdi pen 3
assert _rc == 198
gdi pen = 3 ignored
capture gdi linergb = 1 2 300
assert _rc == 198
capture gdi linergb = 1 2 3 4
assert _rc == 101
capture gdi scatterla 1 2 3
assert _rc == 199
capture gdi symbol = nonsense
assert _rc == 101
gdi symbol = ci
gdi shadepattern = pattern10
capture gdi shadelevel = 101
assert _rc == 198
capture gdi gm_linewidth = -1
assert _rc == 198
capture gdi arrowlength = 30001
assert _rc == 198
capture gdi linedash = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19
assert _rc == 101
capture gdi resetregs now
assert _rc == 101
capture gdi update now
assert _rc == 101
gdi end
assert "`gdi(xsize)'" == "1"

capture gdi init 5 4 0 0 0, live sem
assert _rc == 198
capture gdi init 0.5 4 0 0 0
assert _rc == 198
capture gdi init 5 30 0 0 0
assert _rc == 198
capture gdi init 5 4 0 0 0, bogus
assert _rc == 198

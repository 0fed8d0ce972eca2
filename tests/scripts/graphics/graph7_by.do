* The old graphs under the by prefix: graph (under version 7) and plot draw
* one graph per group; saving() under by is refused before any file is
* opened; the word graph7 itself is not one of the built-ins by accepts.
set obs 20
generate x = _n
generate y = mod(_n*7, 11)
generate g = _n > 10
sort g
set more off
version 7: set plot off
version 7: by g: graph y x
by g: plot y x, twoway
capture noisily version 7: by g: graph y x, saving(gby, replace)
assert _rc == 190
capture noisily by g: plot y x, saving(gby)
assert _rc == 190
confirm new file gby.gph
capture noisily by g: graph7 y x
assert _rc == 190
capture noisily by g: gr7 y x
assert _rc == 190
version 7: set plot on

* The messages of _gedi, _sedi and stypop
capture noisily _gedi debug 5
._Gr_Global = .grg.new
._Gr_Global.current_graph = "g1"
gdi init 5 4 255 255 255, live
gdi end
capture noisily _gedi toolbar scatter
capture noisily _gedi mode 3 x
capture noisily _gedi extent line "a b" 1 2 x 4
* at debug level 2 every line echoes itself, also under quietly
_gedi debug 2
quietly _gedi mode 4
capture _gedi mode 9
_gedi debug 0
quietly _gedi mode 4
gdi init 5 4 255 255 255, sem name(d1)
gdi end
_sedi toolbar d1 sg__bogus
_sedi toolbar nodiagram sg__bogus
capture noisily stypop po __STYLES color

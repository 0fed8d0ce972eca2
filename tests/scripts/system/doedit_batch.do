* doedit checks its arguments, then says it has no window here and gives 0.
doedit
doedit mine
doedit using "with blank"
capture doedit http://host/a.do
assert _rc == 632
capture doedit using ftp://host/a
assert _rc == 632
capture doedit mine, opt
assert _rc == 198
capture doedit a b
assert _rc != 0

* doedit checks its arguments, then says it has no window here and gives 0.
doedit
doedit mine
doedit using "with blank"
capture doedit http://host/a.do
if (_rc != 632) error 9
capture doedit using ftp://host/a
if (_rc != 632) error 9
capture doedit mine, opt
if (_rc != 198) error 9
capture doedit a b
if (_rc == 0) error 9

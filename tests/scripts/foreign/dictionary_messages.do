* A dictionary is echoed as it is read; its failures print their reason and
* then the code's message.
file open f using ok.dct, write text
file write f "dictionary {" _n "  * identifiers" _n `"  int id "Person""' _n "}" _n "5" _n
file close f
infile using ok
file open f using strlab.dct, write text
file write f "dictionary {" _n "  str5 s:lab" _n "}" _n
file close f
capture noisily infile using strlab, clear
file open f using range.dct, write text
file write f "dictionary {" _n "  _column(0) x" _n "}" _n
file close f
capture noisily infile using range, clear
file open f using cut.dct, write text
file write f "dictionary {" _n "  _lines(2)" _n "  a" _n "  _line(2) b" _n "}" _n "1" _n "2" _n "3" _n
file close f
infile using cut, clear

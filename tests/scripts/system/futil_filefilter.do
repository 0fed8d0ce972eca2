* filefilter: replacement with escapes, translation both ways, and refusals that leave no file.
filefilter crlf.txt lf.txt, from(\W) to(\U)
return list
type lf.txt, showtabs
filefilter lf.txt tabs.txt, from("t") to(\t)
type tabs.txt, showtabs
filefilter lf.txt A.txt, from(\111d) to(\41h\BS)
type A.txt
filefilter lf.txt copy.txt, from() to(x)
display r(occurrences)
filefilter ascii.txt ebcdic.bin, ascii2ebcdic
return list
filefilter ebcdic.bin back.txt, ebcdic2ascii
type back.txt
filefilter lf.txt copy.txt, from(e) to(E) replace
type copy.txt
capture noisily filefilter lf.txt copy.txt, from(e) to(E)
capture noisily filefilter lf.txt lf.txt, from(e) to(E) replace
capture noisily filefilter lf.txt new.txt, from(\256d) to(x)
capture noisily filefilter lf.txt new.txt, from(\4ah) to(x)
capture noisily filefilter lf.txt new.txt, from(a) to(\Z)
capture noisily filefilter lf.txt new.txt, from(a)
capture noisily filefilter lf.txt new.txt, ascii2ebcdic to(a)
capture noisily filefilter lf.txt new.txt, ascii2ebcdic ebcdic2ascii
capture noisily filefilter none.txt new.txt, from(a) to(b)
capture confirm file new.txt
if (_rc != 601) error 9

* type and cat: files listed as they are, QMRK rendered, and only the *! lines of an ado-file.
type tabs.txt
type tabs.txt, showtabs
set linesize 100
type long.txt
set linesize 79
cat ends.txt
type mycmd.ado, starbang
type doc.qmrk
type doc.qmrk, asis
type tabs.txt, qmrk
type old.hlp
display "{res}back to QMRK"
capture noisily type doc.qmrk, asis qmrk
capture type nothere.txt
if (_rc != 601) error 9
capture noisily type tabs.txt, bogus
quietly type doc.qmrk
more
beep
capture more now
if (_rc != 198) error 9
capture beep twice
if (_rc != 198) error 9

* What a user sees when a server answers a request for a file oddly: each
* answer's message and return code, and no file left behind.
local P : env ORVEX_HTTP_PORT
local U http://127.0.0.1:`P'
foreach c in s404 s400 s403 s401 s500 s503 r301 r302 r302bare r302long nocode garbage code5 code18 eol404 short midline lenlong line2047 {
    capture noisily type `U'/raw/`c'
    display "`c': r(" _rc ")"
}
* Answers that still deliver their body.
foreach c in nolength lennodigits longer line2046 cronly {
    type `U'/raw/`c'
}
* A server that says nothing ends the wait after timeout2 seconds.
set timeout2 1
capture noisily type `U'/raw/silent
display "silent: r(" _rc ")"
capture noisily type ftp://127.0.0.1/y
display "ftp: r(" _rc ")"
capture noisily type http://127.0.0.1:100000/y
display "port 100000: r(" _rc ")"
capture noisily type http://127.0.0.1:70000/y
display "port 70000: r(" _rc ")"
capture noisily type `U'/nosuch.txt
display "missing: r(" _rc ")"
* No temporary copy of a failed fetch (QVW*.tmp) is left in the temporary directory.
local left : dir . files "QVW*.tmp"
display `"temporary files left: [`left']"'

* Execution frames: do, run and include; arguments; nostop; exit; the nesting
* limit; settings and temporary names put back when a frame ends.

* include shares its caller's locals; do and run do not.
include setlocal
if ("`fromfile'" != "yes") error 9
local fromfile
do setlocal
if ("`fromfile'" != "") error 9
run setlocal
if ("`fromfile'" != "") error 9

* Arguments become locals 0, 1, 2 ...
do showargs plain "two words" `"say "hi""'
if (`"$A0"' != `"plain "two words" `"say "hi""'"') error 9
if (`"$A1"' != "plain") error 9
if (`"$A2"' != "two words") error 9
if (`"$A3"' != `"say "hi""') error 9
if ("$HAS4" != "no") error 9
do showargs
if (`"$A0"' != "" | "$HAS1" != "no") error 9
do showargs ""
if ("$HAS1" != "yes" | `"$A1"' != "") error 9

* A failing line ends the file with its code; nostop runs every line and
* returns the last line's code.
capture do failing
if (_rc != 3 | "$AFTER" != "") error 9
capture do failing, nostop
if (_rc != 5 | "$AFTER" != "reached") error 9
capture do failing, nos delay
if (_rc != 5) error 9

* exit ends the file; exit with a code ends it with that code.
global EX2
do exits
if ("$EX1" != "yes" | "$EX2" != "") error 9
capture do exitcode
if (_rc != 42) error 9

* Refusals.
capture include setlocal extra
if (_rc != 198) error 9
capture do setlocal, bogus
if (_rc != 198) error 9
capture do nosuchfile
if (_rc != 601) error 9

* Frames nest 63 levels of locals deep; the next do-file is refused with 1000.
global DEPTH
capture do nest 2
if (_rc != 1000) error 9
if ("$DEPTH" != "63") error 9

* A program's version, trace and more settings come back when it ends, also
* after a failure; its temporary names are reused by the next frame.
program define changes
    version 10
    set more off
    set trace on
    error 5
end
set more on
capture changes
if (_rc != 5) error 9
version
if (r(version) * 10 != 121) error 9
if ("`c(trace)'" != "off" | "`c(more)'" != "on") error 9
program define tempnm
    tempname a b
    c_local got `a' `b'
end
tempnm
local first `got'
tempnm
if ("`first'" != "`got'") error 9
* Objects named with temporary names go when their frame ends.
program define tempobj
    tempname s
    scalar `s' = 1
    c_local sname `s'
end
tempobj
capture scalar list `sname'
if (_rc != 111) error 9

* The subcommands of class: free, toplevel, nameof, nameoflocal, set logging
* and undo, inspect, _dmm, new, modify, and the refusals.
quietly set obs 1
class gc {
    double a = 1
    string b = "bee"
    array __LOG
    classwide:
        double cw = 3
}
.g = .gc.new
.a = 1
.c = 3
capture class free a b c
assert _rc == 4012
class toplevel, noclasstype dots
assert "`r(list)'" == ".c .g"
class toplevel
assert "`r(list)'" == "c g gc"
class toplevel, noclasst dot
assert "`r(list)'" == ".c .g"
capture class toplevel, foo
assert _rc == 198
class nameof .g instancemv[2]
assert "`r(name)'" == "b"
class nameof .g classmv[1]
assert "`r(name)'" == "cw"
class nameof .g instancemv[9]
assert "`r(name)'" == ""
capture class nameoflocal dynamicmv[0]
assert _rc == 4029
capture class nameof .g instancemv[1] more
assert _rc == 198
capture class nameof .nosuch instancemv[1]
assert _rc == 4010
capture class nameof .c instancemv[1]
assert _rc == 4014
capture noisily class set foo
assert _rc == 198
class inspect .g.b
assert "`r(type)'" == "string" & "`r(value)'" == "bee" & r(typecode) == 2 & r(length) == 8
class inspect .gc
assert "`r(type)'" == "classtype" & r(num_class_attribs) == 1
class _dmm .g.a
assert r(data) == 1 & r(type) == 1
capture class _dmm .nosuch
assert _rc == 4012
capture class inspect class .c
assert _rc == 4014
class new double nn = 4
class modify .nn = 5
class _dmm .nn
assert r(data) == 5
capture class new double nn
assert _rc == 4031
* Logging: dot commands on .g go to its __LOG array; undo takes the last back.
class set logging on
.g.a = 7
.g.b = "sea"
class set logging off
class inspect .g.__LOG
assert r(nels) == 1
class undo
class inspect .g.__LOG
assert r(nels) == 0
* class modify logs its line once, so that one undo takes it back.
assert `.g.__LOG.arrnels' == 1
class set logging on
class modify .g.a = 9
class set logging off
assert `.g.__LOG.arrnels' == 2 & "`.g.__LOG[2]'" == ".a = 9"
class undo
assert `.g.__LOG.arrnels' == 1
.g.__LOG.Arrpop
* An entry "<undolines> n" goes with the n lines logged before it; without a
* usable count it goes alone.
local i 0
foreach n in "2" "" "x" "9" {
    local ++i
    local left : word `i' of 1 3 3 0
    .g.__LOG.Arrpush "a1"
    .g.__LOG.Arrpush "a2"
    .g.__LOG.Arrpush "a3"
    .g.__LOG.Arrpush "<undolines> `n'"
    class undo
    assert `.g.__LOG.arrnels' == `left'
    while `.g.__LOG.arrnels' > 0 {
        .g.__LOG.Arrpop
    }
}
capture class bogus
assert _rc == 198
class free _all
class toplevel
assert "`r(list)'" == ""

* The inspection report and the node listing show doubles in the display
* format ("." for missing), and a refused pgmdir name gives one message.
class gd {
    double a = 1234.5
}
.g = .gd.new
.m = .
set linesize 255
quietly log using insp.txt, text replace
class inspect class .g
debug class, type(1)
capture noisily class pgmdir a-b
quietly log close
set linesize 79
file open f using insp.txt, read text
local values 0
local messages 0
file read f line
while r(eof) == 0 {
    if regexm(`"`line'"', "^ +a [0-9a-f]+ +[0-9a-f]+ +double +1234.5$") local ++values
    if regexm(`"`line'"', " double [0-9a-f]+ +(1234.5|\.)$") local ++values
    if `"`line'"' == "a-b invalid name" | `"`line'"' == "invalid syntax" local ++messages
    file read f line
}
file close f
assert `values' == 4 & `messages' == 1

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
capture class bogus
assert _rc == 198
class free _all
class toplevel
assert "`r(list)'" == ""

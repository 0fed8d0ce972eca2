* A block line that refers to a member the class does not have: looking it
* up reads the class file once more while its block is being read, and the
* line being defined is kept.
.o = .reread.new
if `.o.a' != 1 | `.o.b' != 2 error 9
if `"`.o.s'"' != "[]" error 9

* The same in a file whose block never ends: the class is not defined, and
* the error is reported.
capture noisily .u = .unended.new
if _rc == 0 error 9
display "after"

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

* A class typed in a do-file whose objects die in a reset: their destructors
* look for a program in the class's file, which does not exist yet. After
* the reset, a class of that name looks in its file again, once the file is
* written: its new program runs, whichever reset came before.
foreach reset in "discard" "class free _all" {
    global made
    capture erase typed.class
    class typed { double a = 1 }
    .t = .typed.new
    `reset'
    file open f using typed.class, write replace
    file write f "program new" _n `"    global made "\$made new""' _n "end" _n
    file close f
    class typed { double a = 1 }
    .t = .typed.new
    if "$made" != " new" error 9
    .t2 = .typed.new
    if "$made" != " new new" error 9
    `reset'
}

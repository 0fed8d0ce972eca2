* file classwrite writes class-system values through a file handle: a string
* as it is, a number in its text form, an object as it shows itself; no line
* end is added. The file is read back to check what was written.
quietly set obs 1
.n = .note.new
.s = "plain text"
.x = 0.25
.l = {3, "b"}
file open out using values.txt, write text
file classwrite out .s
file write out _n
file classwrite out .x
file write out _n
file classwrite out .n.title
file write out "|"
file classwrite out .n.pages
file write out "|"
file classwrite out .n.unset
file write out "|"
file classwrite out .l[2]
file write out _n
file classwrite out .n
file write out _n
* Nothing at the path, no path, or text after it.
capture noisily file classwrite out .nosuch
assert _rc == 4012
capture noisily file classwrite out .n.nosuch
assert _rc == 4012
capture noisily file classwrite out
assert _rc == 4012
capture noisily file classwrite out .s extra
assert _rc == 198
file close out

file open in using values.txt, read
file read in line
assert `"`line'"' == "plain text"
file read in line
assert "`line'" == ".25"
file read in line
assert "`line'" == "a title|12.5|.|b"
file read in line
assert "`line'" == "note of 12.5 pages"
file read in line
assert r(eof) == 1
file close in

* A handle opened for reading cannot be written to.
file open in using values.txt, read
capture noisily file classwrite in .s
assert _rc == 198
file close in

* Class files found along the ado-path the first time a class is needed,
* definitions typed in a do-file, and the refusals a user sees.
quietly set obs 1
.sq = .square.new
* x is square's own double; label and pts come from shape.
capture noisily .sq.x = "text"
assert _rc == 4027
.sq.label = "a longer label than before"
.sq.pts[3] = 3
.sq.outline.x = 5
capture noisily .sq.count = "n"
assert _rc == 4027
class local1 {
    double a = 3
    classw:
        string s = "cw"
}
.l = .local1.new
capture noisily class local1 { double b }
assert _rc == 110
capture noisily .b = .broken.new
assert _rc == 4018
capture noisily .n = .nofile.new
assert _rc == 4018
capture noisily class bad-name { }
assert _rc == 198
if 0 {
    class skipped {
        double a
    }
}
capture noisily .k = .skipped.new
assert _rc == 4018

* What follows the block is read by the standard syntax parser: inherit()
* and nothing else; a refused definition leaves no class behind.
capture noisily class opts1 { double a } , foo(x)
assert _rc == 198
capture noisily class opts2 { double a } extra
assert _rc == 101
capture noisily class opts3 { double a } , inherit
assert _rc == 198
capture noisily .o = .opts1.new
assert _rc == 4018
class opts4 { double a } , inherit(square local1)
.o = .opts4.new
assert `.o.x' == 2 & "`.o.s'" == "cw"

* A class file may not define a program named like one of the class
* system's reserved member names (classname), so its class does not load;
* one named like another built-in member (_typecode) is defined, and the
* built-in member still answers.
capture noisily .x = .ownname.new
assert _rc == 4018
.y = .owntype.new
assert `.y._typecode' == 3 & `.y.size' == 7 & "`.y.classname'" == "owntype"

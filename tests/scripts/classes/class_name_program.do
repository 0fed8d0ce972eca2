* Typing a class's name runs the shipped _a_cls_msg with it, which says that
* the name is a class and fails; a class cannot take the name of a program,
* and the reset drops the class with its program.
quietly set obs 1
class myc { double a = 1 }
capture noisily myc
display _rc
program define taken
end
capture noisily class taken { double b }
assert _rc == 110
capture noisily .o = .taken.new
assert _rc == 4018
discard
capture noisily myc
assert _rc == 199
class myc { double a = 2 }
capture noisily myc
display _rc

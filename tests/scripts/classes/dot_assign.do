* Dot commands: globals made by assignment, type checks, array initializers,
* subscripts and references, with the messages a user sees.
quietly set obs 1
.x = 5
capture noisily .x = "a"
assert _rc == 4027
.a = {1, , "x"}
capture noisily .a = {1, 2
assert _rc == 4030
capture noisily .a = {1, "x}
assert _rc == 4030
.l = {1, 2, 3, 4}
.l[25] = 7
capture noisily .l[0] = 1
assert _rc == 4029
capture noisily .x[1] = 1
assert _rc == 4020
capture noisily .nosuch.list[3] = 7
assert _rc == 198
.b = {9}
capture noisily .b = .a.ref
assert _rc == 9999
.b.ref = .a.ref
.c : .a.ref
capture noisily .double x
assert _rc == 4031
capture noisily .e =
assert _rc == 198
* Arrdropel drops only an element a subscript reached: a member is kept,
* an empty slot says there is nothing to do, the last element takes the
* empty slots before it along.
.r = .rec.new
capture noisily .r.d.Arrdropel
assert _rc == 4020
capture noisily .r.list.Arrdropel
assert _rc == 4020
assert `.r.d' == 5 & `.r.list.arrnels' == 3
.r.list[25] = 7
assert `.r.list.arrnels' == 25
.r.list[2].Arrdropel
.r.list[2].Arrdropel
assert "`.r.list[2]'" == "" & `.r.list.arrnels' == 25
.r.list[25].Arrdropel
assert `.r.list.arrnels' == 3 & `.r.list[3]' == 3
capture noisily .r.list[2].nosuch
assert _rc == 4023
* A reference in a macro that fails expands to nothing, without a message.
display "[`.nosuch'][`.r.nosuch'][`.r.list[0]'][`.r.d[1]'][`.r.list[2].q']"

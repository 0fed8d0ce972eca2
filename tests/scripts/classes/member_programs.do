* Member programs along the superclasses, built-in members, and object
* references in macros and expressions.
quietly set obs 1
global drawn
global destroyed
.d = .dog.new
assert "`.d.speak'" == "woof"
assert `.d.made' == 1
assert `.d.count' == 1
.s = .d.speak
assert "`.s'" == "woof"
assert "`.d.twice'" == "8"

* Super runs the superclass of the class whose program runs, whatever the
* object's own class: puppy has no draw, dog's draw calls animal's.
.p = .puppy.new
.p.draw z
assert "$drawn" == " dog(z) animal(z)"
assert "`.p.speak' `.p.Super(dog).speak' `.p.Super(animal).speak'" == "yip woof woof"
* Programs run on a class itself (its prototype) and leave the class alive.
assert "`.animal.speak' [`.animal']" == "... []"
.an = .animal.new
assert "`.an.speak'" == "..."
capture noisily .p.Super(nosuch).speak
assert _rc == 4013
assert `.animal.count' == 3

* A program in the second superclass is used only when the first and its
* ancestors have none.
class root {
    double r = 1
}
class left {
    double l = 1
}, inherit(root)
class right {
    double q = 1
}
class both {
    double b = 1
}, inherit(left right)
program root.hello
    class exit "root"
end
program right.hello
    class exit "right"
end
program right.greet
    class exit "right greet"
end
.bo = .both.new
assert "`.bo.hello'" == "root"
assert "`.bo.greet'" == "right greet"

* Built-in members answer before member programs of the same name.
program animal.classname
    class exit "never"
end
assert "`.d.classname' `.p.classname' `.animal.classname'" == "dog puppy animal"
assert "`.d.objtype' `.d.legs.objtype' `.d.isa' `.d.tags.isa'" == "dog double class array"
assert "`.d.isofclass animal' `.d.isofclass puppy' `.d.legs.isofclass animal'" == "1 0 0"
assert `.d._typecode' == 3 & `.d.sound._typecode' == 2
local u `.d.uname'
assert substr("`u'", 1, 1) == "K"

* Arrays.
.d.tags.Arrpush "c d"
.d.tags.Arrpush plain rest of line
assert `.d.tags.arrnels' == 4
assert `.d.tags.arrindexof "c d"' == 3 & `.d.tags.arrindexof nothing' == 0
assert "`.d.tags[4]'" == "plain rest of line"
capture noisily .d.tags.Arrpush "a" b
assert _rc == 198
.d.tags.Arrpop
assert `.d.tags.arrnels' == 3
capture noisily .d.legs.Arrpop
assert _rc == 4020
.d.tags.Arrdropall
assert `.d.tags.arrnels' == 0

* Dynamic members declared three times make an array.
.d.Declare double k = 1
assert "`r(name)'" == "k"
local key `r(key)'
assert `.`key'' == 1
.d.Declare double k = 2
.d.Declare k = 3
assert "`r(name)'" == "k[3]"
assert `.d.k.arrnels' == 3 & `.d.k[3]' == 3
capture noisily .d.Declare double legs = 1
assert _rc == 4017

* Macro references: a double through %18.0g, a missing double member as its
* display, a missing result, an array and a failure as nothing.
.d.legs = 1234567
assert "`.d.legs'" == "1234567"
assert "`.d.nothing'" == "."
assert "[`.d.missing']" == "[]"
assert "[`.d.tags']" == "[]"
assert "[`.nosuch.thing']" == "[]"

* Expressions.
.d.legs = 4
assert .d.legs * 2 == 8
assert .d.sound == "woof"
assert .d.twice + 1 == 9
assert .d.classname == "dog"
assert missing(.d.nothing)
* A member program that evaluates expressions of its own leaves the literals
* of the expression around it alone.
assert 3 + .d.twice * 2 + 1 == 20
local z = "a" + .d.sound + "x"
assert "`z'" == "awoofx"

* Global. and Local. inside a member program.
.xv = 10
class gl {
    double xv = 1
    double yv = 2
}
program gl.show
    class exit "`.Global.xv' `.Local.xv' `.xv' [`.Local.only'] `.Global.yv'"
end
.only = 5
.g = .gl.new
assert "`.g.show'" == "10 1 1 [] "

* Unknown members, and a new program that fails leaves nothing behind.
capture noisily .d.nothere
assert _rc == 4023
capture noisily .f = .failing.new
assert _rc == 459
capture noisily .f.a = 2
assert _rc != 0

* A handle text resolves only while its object lives.
local h `.p.objkey'
assert `.`h'.small' == 1
.p2 = .`h'.speak
assert "`.p2'" == "yip"
class free p
capture noisily .p3 = .`h'.small
assert _rc == 4009
* A quoted handle text is a string like any other; an expression that gives
* one names the object.
.p = .puppy.new
local h `.p.objkey'
.hs = "`h'"
assert "`.hs.isa'" == "string" & "`.hs'" == "`h'"
.hx = "`h'" + ""
assert "`.hx.isa'" == "class" & `.hx.small' == 1
class free hx p

* ref_n takes back only the holds it added.
local n0 `.d.ref_n'
capture noisily .d.ref_n - 5
assert _rc == 4050
assert `.d.ref_n' == `n0'
.d.ref_n + 2
assert `.d.ref_n' == `n0' + 2
.d.ref_n - 2
assert `.d.ref_n' == `n0'
capture noisily .d.ref_n - 1
assert _rc == 4050

* Destructors run as objects die.
global destroyed
class free d
assert "$destroyed" == " woof"

* macroexpand and oncopy programs; class exit with an array initializer.
class shown {
    string name = "s"
    double copies = 0
    string from = ""
}
program shown.macroexpand
    class exit "shown:`.name'"
end
program shown.oncopy
    .copies = `.copies' + 1
    .from = "`.oncopy_src'"
end
program shown.list
    class exit {1, , "x"}
end
.a = .shown.new
assert "`.a'" == "shown:s"
.a.name = "first"
local k `.a.objkey'
.b = .a
assert "`.b' `.b.copies' `.a.copies'" == "shown:first 1 0"
assert "`.b.from'" == "`k'"
.l = .a.list
assert `.l.arrnels' == 3 & "`.l[3]'" == "x" & "`.l[2]'" == ""

* Elements by path: Arrdropel, _lref; the context; the logging level.
.arr = {1, 2, 3}
.arr[3].Arrdropel
assert `.arr.arrnels' == 2
local lr `.arr[2]._lref'
assert regexm("`lr'", "^__key\([0-9a-f]+\)\[2\]$")
assert "`.a._loglevel'" == "off"
.z = 5
capture noisily .z._set_to_active_context
assert _rc == 4014

* Styles of the current scheme applied to objects by the native programs of
* the class style; the scheme, the style objects and the style lists come
* from class files.
quietly set obs 1
global populated
global read
global setattrib
foreach s in red blue {
    .style_`s' = .null.new
    .style_`s'.Declare color = "`s'"
    .style_`s'.Declare styledex = 99
}
.style_red.Declare width = 2
.style_blue.Declare width = 5

* No scheme: a note, and the object keeps its attributes.
set curscm ""
.b = .box.new
.b.setstyle, style(red)
assert "`.b.color'" == "none"

.sch = .myscheme.new
local k `.sch.objkey'
set curscm `k'
.b.setstyle, style(red)
assert "`.b.color' `.b.width' `.b.styledex'" == "red 2 1"
assert "$populated|$read|$setattrib" == " box| red| color"
* The name in force needs the global style lists, even when they are empty.
assert "[`.b.stylename']" == "[]"
.__STYLES = .null.new
.__STYLES.Declare array box
assert "`.b.stylename' `.b.snm' `.b.setting'" == "red red red"
* The object and the style share the attribute nodes.
.style_red.color = "crimson"
assert "`.b.color'" == "crimson"
assert `.b.styledex' == 1

* An unknown style: one note, then the scheme's own style.
.b.setstyle, style(green)
assert "`.b.color' `.b.width' `.b.styledex'" == "blue 5 2"
assert "$read" == " red blue"
* The scheme's style unknown too: one more note, and the work ends.
.sch.default = "purple"
.b.setstyle, style(green)
assert "`.b.color'" == "blue"

* A proxy takes the styles of another class from the scheme.
.ax = .box.new
.ax.proxy = "xaxis"
.ax.setstyle, style(red)
assert "$populated" == " box xaxis"
assert `.sch.xaxis._styles.arrnels' == 2 & `.sch.box._styles.arrnels' == 2
assert "`.ax.color'" == "crimson"

* Numbered styles and single attributes.
.b._restyle 1
assert "`.b.color'" == "crimson"
.b._restyle 7
capture noisily .b._restyle 1.5
assert _rc == 198
.c = .box.new
.c._reset_attrib .style_blue width
assert `.c.width' == 5
.c._reset_attrib .style_blue
* A source path may carry subscripts.
.srcs = {.null.new}
.srcs[1].Declare width = 77
.c._reset_attrib .srcs[1] width
assert `.c.width' == 77
.c._reset_attrib .srcs[1]
.c._reset_attrib .nosuch width
capture noisily .c._reset_attrib .style_blue height
assert _rc == 4012

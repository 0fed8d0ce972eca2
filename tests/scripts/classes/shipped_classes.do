* The class files that the class system takes from the ado-path come with
* the program: null, grid and style, used on a fresh installation with only
* the shipped base directory on the ado-path.
global S_ADO "BASE"
quietly set obs 1
foreach c in null grid style {
	capture confirm file `c'.class
	assert _rc == 601
}

* null: no members of its own; list objects add theirs
.n = .null.new
assert "`.n.classname'" == "null"
.n.Declare array names = {"a", "b"}
assert `.n.names.arrnels' == 2

* grid: row and column extents, missing until recorded; an inserted row or
* column moves the recorded ones at or after it
.g = .grid.new
assert "`.g.minrow' `.g.maxrow' `.g.mincol' `.g.maxcol'" == ". . . ."
.g.minrow = 2
.g.maxrow = 5
.g._shift_at .g row 3
.g._shift_at .g col 1
assert "`.g.minrow' `.g.maxrow' `.g.mincol' `.g.maxcol'" == "2 6 . ."

* style: what graph objects inherit; no style is in force at first, and a
* style of the current scheme is applied by its native programs
.s = .style.new
assert `.s.styledex' == 0 & "`.s.setting'" == ""
class box {
	string color = "none"
}, inherit(style)
.b = .box.new
assert `.b.styledex' == 0 & "`.b.color'" == "none"
.sch = .null.new
set curscm `.sch.objkey'
.red = .null.new
.red.Declare color = "red"
.sch.Declare box = .null.new
.sch.box.Declare array _styles = {"red"}
.sch.box.Declare array _refs
.sch.box._refs[1] = .red.ref
.__STYLES = .null.new
.__STYLES.Declare array box = {"red"}
.b.setstyle, style(red)
assert "`.b.color' `.b.styledex' `.b.setting'" == "red 1 red"

* The Graph Editor interface: _gedi subcommands and the _gedi() macro
* function over the graph window of the current graph
program gedi_rc
    gettoken code 0 : 0
    capture _gedi `0'
    if _rc != `code' {
        di as error `"_gedi `0': `=_rc' where `code' was expected"'
        exit 9
    }
end

set obs 1
* without a graph window every subcommand but debug does nothing and succeeds
._Gr_Global = .grg.new
._Gr_Global.current_graph = "g1"
foreach line in "mode 9" "bogus" "toolbar bogus" "browser bogus" "extent a b c" "" {
    gedi_rc 0 `line'
}
assert "`_gedi(mode)'" == ""
gedi_rc 101 debug 5
gedi_rc 101 debug x
gedi_rc 0 debug 4
gedi_rc 0 debug

* a window of the current graph
.g1 = .mygraph.new
gdi init 5 4 255 255 255, live
gdi end
assert "`_gedi(mode)'" == "1"

* values and their checks
gedi_rc 0 mode 3
assert "`_gedi(mode)'" == "3" & "`_gedi( mode )'" == "3" & "`_gedi(mode x)'" == ""
gedi_rc 101 mode 0
gedi_rc 101 mode 7
gedi_rc 101 mode
assert "`_gedi(mode)'" == "3"
* nothing may follow: refused before storing
gedi_rc 101 mode 5 x
assert "`_gedi(mode)'" == "3"
gedi_rc 0 dragable abc
assert "`_gedi(dragable)'" == "0"
gedi_rc 0 dragable 2
gedi_rc 101 dragable 4
assert "`_gedi(dragable)'" == "2"
* the flags are stored before the rest of the line is checked
gedi_rc 101 dragging 1 x
assert "`_gedi(dragging)'" == "1"
gedi_rc 101 dragging abc
gedi_rc 0 recording 1
assert "`_gedi(recording)'" == "1"
gedi_rc 0 recording 0
assert "`_gedi(recording)'" == "0"
gedi_rc 0 pending .
gedi_rc 0 undo 1 "move the title"
gedi_rc 0 redo 0 ""
gedi_rc 101 undo x text
gedi_rc 0 xtransform log
gedi_rc 101 ytransform ln
gedi_rc 0 gridinit
gedi_rc 101 gridinit x
gedi_rc 199 bogus
gedi_rc 199 Mode 3
gedi_rc 199 ""

* extent clears the drag; the empty form deselects
gedi_rc 0 extent textbox .g1 1 2 3 4
assert "`_gedi(dragging)'" == "0"
gedi_rc 0 extent "" "" 1 2 3 4
gedi_rc 0 extent sunflower .nowhere.at.all 1 2 3 4
gedi_rc 101 extent line .. 1 2 3 4
gedi_rc 101 extent line .g1 1 2 x 4
gedi_rc 101 extent line .g1 1 2 3
gedi_rc 198 extent abcdefghijklmnopqrstuvwxyz01234567 .g1 1 2 3 4
gedi_rc 0 extent abcdefghijklmnopqrstuvwxyz0123456 .g1 1 2 3 4

* plot and marker-label descriptions: a bad token is 198
gedi_rc 0 plotextent 1 line 1 1 2 0 1 0 1 50
gedi_rc 0 plotextent 2 rarea 1 1 2 3 4 0 1 0 1 50 7
gedi_rc 198 plotextent 2 rarea 1 1 2 0 1 0 1 50
gedi_rc 198 plotextent x line 1 1 2 0 1 0 1 50
gedi_rc 0 mlabelextent 1 1 1 2 0 1 0 1 10 20
gedi_rc 0 mlabelextent 4 1 1 2 3 4 0 1 0 1 10 5
gedi_rc 198 mlabelextent 2 1 1 2 0 1 0 1 10
gedi_rc 0 mlabelextent 9 1 1 2 0 1 0 1

* toolbars
gedi_rc 0 toolbar key_scatter .g1 2
gedi_rc 0 toolbar key_2_line .g1
gedi_rc 0 toolbar none foo bar
gedi_rc 101 toolbar bogus .g1
gedi_rc 101 toolbar key_bogus .g1
gedi_rc 101 toolbar scatter
gedi_rc 101 toolbar scatter .g1 1 x
* a legend key path must fit its 33 characters
gedi_rc 198 toolbar key_scatter .g1.abcdefghijklmnopqrstuvwxyz01234
gedi_rc 0 toolbar scatter .g1.abcdefghijklmnopqrstuvwxyz01234

* window commands
gedi_rc 0 show
gedi_rc 101 show x
gedi_rc 0 pointonobject 1 2
gedi_rc 101 pointonobject 1
gedi_rc 0 starteditor
gedi_rc 0 stopeditor
gedi_rc 0 dirtychanged
gedi_rc 0 cursor busy
gedi_rc 0 cursor standard
gedi_rc 199 cursor wait
.g1.dirty = 1
gedi_rc 0 stopeditor
assert `.g1.dirty' == 0

* dialogs get the object path and the words after it
gedi_rc 0 showdialog mydlg .g1 word1 "two words"
class inspect .mydlg_dlg.__MESSAGE.value
assert `"`r(value)'"' == ".g1 word1 two words"
gedi_rc 601 showdialog nosuchdialog .
gedi_rc 101 showdialog mydlg .nowhere

* the object browser and its names
gedi_rc 0 browser append "Graph" . 0 0
gedi_rc 0 browser append "Graph.Plot region" .g1 0 0
assert "`_gedi(browser nameof .g1)'" == "g1.Plot region."
gedi_rc 0 browser modify .g1 hide 1
gedi_rc 0 browser selected .g1
gedi_rc 0 browser altsel .g1
gedi_rc 0 browser reinit
gedi_rc 0 browser refresh
assert "`_gedi(browser nameof .g1)'" == ""
gedi_rc 0 browser append "Graph.Plot" .g1 0 1
assert "`_gedi(browser nameof .g1)'" == "g1.Plot."
assert "`_gedi(browser name .g1)'" == ""
assert "`_gedi(browser nameof .nowhere)'" == ""
gedi_rc 0 browser delete .g1
assert "`_gedi(browser nameof .g1)'" == ""
gedi_rc 101 browser append "x" .nowhere 0 0
gedi_rc 101 browser delete
gedi_rc 198 browser append "x" .g1 a 0
gedi_rc 198 browser modify .g1 hide yes
gedi_rc 199 browser bogus .g1

* the right-click menu
gedi_rc 0 rightmenu clear
gedi_rc 0 rightmenu add 1 "Hide" "a" "b"
gedi_rc 0 rightmenu add 2
gedi_rc 0 rightmenu show
gedi_rc 198 rightmenu add x "Hide"
gedi_rc 199 rightmenu bogus

* preferences under gedi_<group>
gedi_rc 0 pref editor width 300
assert "`_gedi(pref editor width)'" == "300"
* the store's file holds it under the section gedi_editor
local found 0
local section
file open h using "home/.config/orvex/orvex12.prefs", read text
file read h line
while r(eof) == 0 {
    if substr(`"`line'"', 1, 1) == "[" local section `"`line'"'
    if `"`section'"' == "[gedi_editor]" & `"`line'"' == "width=300" local found 1
    file read h line
}
file close h
assert `found'
local k97
forvalues i = 1/97 {
    local k97 `k97'k
}
gedi_rc 1 pref editor `k97' 5
assert "`_gedi(pref editor `k97')'" == ""
local v499 `k97'`k97'`k97'`k97'`k97'vvvvvvvvvvvvvv
gedi_rc 1 pref editor width `v499'
assert "`_gedi(pref editor width)'" == "300"
gedi_rc 0 pref editor empty ""
gedi_rc 0 prefclear editor width
assert "`_gedi(pref editor width)'" == ""
gedi_rc 0 pref editor width 10
gedi_rc 0 prefclear editor
assert "`_gedi(pref editor width)'" == ""
assert "`_gedi(pref)'" == "" & "`_gedi(bogus)'" == ""

* another current graph has no window
._Gr_Global.current_graph = "g2"
gedi_rc 0 bogus
assert "`_gedi(mode)'" == ""

* graphics off: the window-less record is read, never written
set graphics off
._Gr_Global.current_graph = "g3"
gdi init 5 4 255 255 255, live
gdi end
assert "`_gedi(mode)'" == "1"
gedi_rc 0 mode 4
gedi_rc 0 bogus
assert "`_gedi(mode)'" == "1"

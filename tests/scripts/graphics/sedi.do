* The SEM Builder interface: _sedi subcommands over a diagram window and the
* _sedi() macro function
set obs 1
program sedi_rc
    gettoken code 0 : 0
    capture _sedi `0'
    if _rc != `code' {
        di as error `"_sedi `0': `=_rc' where `code' was expected"'
        exit 9
    }
end

* subcommands without a diagram
sedi_rc 101 cert 2
sedi_rc 0 cert 1
sedi_rc 0 cert 0
sedi_rc 0 cert
sedi_rc 101 cert 1 x
sedi_rc 101 debug 5
sedi_rc 0 debug 1

* preferences under sedi_<group>
sedi_rc 0 pref g k v
assert "`_sedi(ispref g k)'" == "1" & "`_sedi(pref g k)'" == "v"
assert "`_sedi(ispref g missing)'" == "0" & "`_sedi(pref g missing)'" == ""
sedi_rc 0 pref g empty ""
assert "`_sedi(ispref g empty)'" == "1"
assert "`_sedi( ispref  g  k )'" == "1"
assert "`_sedi(bogus g k)'" == ""
sedi_rc 0 prefclear g k
assert "`_sedi(ispref g k)'" == "0" & "`_sedi(ispref g empty)'" == "1"
sedi_rc 0 prefclear g
assert "`_sedi(ispref g empty)'" == "0"
local k97
forvalues i = 1/97 {
    local k97 `k97'k
}
sedi_rc 1 pref g `k97' v
assert "`_sedi(ispref g `k97')'" == "0"
* the Graph Editor's preferences are other sections
sedi_rc 0 pref g k v
assert "`_gedi(pref g k)'" == ""

* a diagram that no window carries: everything does nothing
foreach line in "toolbar d1 sg__bogus" "group d1 x" "bogus d1" "selected d1 99" "dirty d1 x" {
    sedi_rc 0 `line'
}

* a SEM Builder window named d1
gdi init 5 4 255 255 255, sem name(d1)
gdi end
sedi_rc 0 toolbar d1 sg__properties
sedi_rc 0 toolbar d1 sg__bogus
sedi_rc 0 toolbar d1 none and more
sedi_rc 101 toolbar d1 sg__path x
sedi_rc 0 latentsize d1 3
sedi_rc 0 latentsize d1 3 x y z
sedi_rc 0 observedsize d1
sedi_rc 0 undo d1 1 "add a path"
sedi_rc 0 redo d1 0
sedi_rc 101 undo d1 x text
sedi_rc 101 redo d1 1 a b
foreach flag in dirty estimates_stale stdized resize {
    sedi_rc 0 `flag' d1 1
    sedi_rc 0 `flag' d1 .
    sedi_rc 101 `flag' d1 x
    sedi_rc 101 `flag' d1 1 2
}
sedi_rc 0 estimates d1 show
sedi_rc 0 estimates d1 maybe
sedi_rc 101 estimates d1 show x
sedi_rc 0 group d1 2
sedi_rc 101 group d1 x
sedi_rc 0 propsheet_reset d1
sedi_rc 0 propsheet_add d1 Variable Name x "text four"
sedi_rc 101 propsheet_add d1 a b c d e
sedi_rc 0 propsheet_refresh d1
sedi_rc 0 propsheet_clear d1
sedi_rc 101 propsheet_clear d1 x
* the diagram has no objects yet: only an empty selection
sedi_rc 0 selected d1
sedi_rc 125 selected d1 0
sedi_rc 125 selected d1 1
sedi_rc 125 selected d1 -1
sedi_rc 0 showdialog d1 sg__textedit and more words
* dialogs get the diagram's name and the words after it
sedi_rc 0 showdialog d1 mydlg a "b c"
class inspect .mydlg_dlg.__MESSAGE.value
assert `"`r(value)'"' == "d1 a b c"
sedi_rc 601 showdialog d1 nosuchdialog
* batch jobs show no message box
sedi_rc 8002 stopbox d1 note "a note"
sedi_rc 0 bogus d1
sedi_rc 0 bogus_subcommand_word_longer_than_thirty_two d1
* rename: the window carries its new name
sedi_rc 0 rename d1 d2
assert "`gdi(topwindow)'" == "d2"
sedi_rc 0 group d1 x
sedi_rc 101 group d2 x
* a graph window of the same name is no diagram
._Gr_Global = .grg.new
._Gr_Global.current_graph = "g1"
gdi init 5 4 255 255 255, live
gdi end
sedi_rc 0 group g1 x

* In batch mode every form of the window family, window push excepted, is
* refused with 8002 before its arguments are read; the dispatcher's own
* errors still come first.
set obs 1
capture window
assert _rc == 198
capture window w
assert _rc == 101
capture window ma
assert _rc == 101
capture window stopbox rusure "Sure?"
assert _rc == 8002
capture window stop note
assert _rc == 8002
capture window control check "Box" 5 5 50 10 m
assert _rc == 8002
capture window c clear
assert _rc == 8002
capture window dialog "Title" . . 200 100
assert _rc == 8002
capture window d update
assert _rc == 8002
capture window fopen m "Open" "Data|*.dta"
assert _rc == 8002
capture window fs m "Save" "Data|*.dta"
assert _rc == 8002
capture window menu append item sysmenu "&Zap" "display 42"
assert _rc == 8002
capture window m refresh
assert _rc == 8002
capture window man forward results
assert _rc == 8002
capture window manage maintitle "abc"
assert _rc == 8002
capture window manage prefs load nosuch
assert _rc == 8002
capture window manage
assert _rc == 8002
capture subwin close review
assert _rc == 8002
capture printgr
assert _rc == 8002
capture wmenu refresh
assert _rc == 8002
capture sysmenu
assert _rc == 8002
capture wdlg "T" . . 10 10
assert _rc == 8002
capture wdctl clear
assert _rc == 8002
capture wdupdate
assert _rc == 8002
capture window push display "pushed"
assert _rc == 0

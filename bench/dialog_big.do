* Writes bigshow.dlg into the current directory: a box of 5 tabs of 40
* controls each (check boxes, edits, list and combo boxes, spinners, radio
* groups, variable lists, texts, file-browse fields and buttons), with a
* PREINIT and a POSTINIT script. Used by bench/dialog_show.do and by
* bench/windows.py.
local k1 "CHECKBOX c@ 10 +20 200 20, label(Check @) default(1) option(o@) tooltip(tip)"
local k2 "EDIT e@ 10 +20 200 20, label(Edit @) default(literal x) tooltip(tip)"
local k3 "LISTBOX l@ 10 +20 200 60, contents(items) values(vals) default(b)"
local k4 "COMBOBOX cb@ 10 +20 200 20, contents(items) dropdownlist"
local k5 "SPINNER s@ 10 +20 60 20, min(1) max(50) default(3)"
local k6 "RADIO r@ 10 +20 100 20, label(Radio @) first"
local k7 "RADIO q@ 10 +20 100 20, label(Radio q@) last"
local k8 "VARLIST v@ 10 +20 200 20, label(Vars)"
local k9 "TEXT t@ 10 +20 200 20, label(Text @)"
local k10 "BROWSE f@ 10 +20 300 20, label(File) save"
local k11 "BUTTON b@ 10 +20 80 20, label(Push @)"
tempname fh
file open `fh' using bigshow.dlg, write replace text
file write `fh' "VERSION 12.1" _n "POSITION . . 600 500" _n "OK ok1" _n "CANCEL can1" _n "SUBMIT sub1" _n
forvalues tab = 1/5 {
    file write `fh' `"DIALOG tab`tab', tabtitle("Tab `tab'")"' _n "BEGIN" _n
    forvalues i = 1/40 {
        local k = mod(`i' - 1, 11) + 1
        local line : subinstr local k`k' "@" "`tab'_`i'", all
        file write `fh' `"  `line'"' _n
    }
    file write `fh' "END" _n
}
file write `fh' "LIST items" _n "BEGIN" _n "a" _n "b" _n "c" _n "END" _n
file write `fh' "LIST vals" _n "BEGIN" _n "1" _n "2" _n "3" _n "END" _n
file write `fh' "SCRIPT PREINIT" _n "BEGIN" _n "tab1.c1_1.disable" _n "END" _n
file write `fh' "SCRIPT POSTINIT" _n "BEGIN" _n "tab1.e1_2.setfocus" _n "END" _n
file close `fh'

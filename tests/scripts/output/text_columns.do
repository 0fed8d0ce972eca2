* Columns count characters: a letter written in UTF-8 takes one column in the
* Results and the log, whatever its bytes (storage lengths stay in bytes).
display "áb" _col(10) "|"
display "ab" _col(10) "|"
display %8s "Zoë" "|" %-8s "çà" "|"
display "{ralign 8:Zoë}|{center 8:ñu}|{lalign 6:é}|"
display "Zoë" _skip(2) "|" _column(10) "|"
display "{txt}Zoë{col 12}|{res}ü{txt} x{col 20}|"
display "ééééé{tab}|"
assert length("Zoë") == 4
* Wrapping at the line width counts characters too.
set linesize 40
display _dup(45) "é"
display "{p 0 4}ééé ééé ééé ééé ééé ééé ééé ééé ééé ééé ééé ééé ééé{p_end}"
set linesize 79
clear
set obs 4
generate str12 name = "row" + string(_n)
replace name = "Zoë çà" in 3
generate x = _n
label define lab 1 "Entrée" 2 "Müller & Söhne" 3 "plain" 4 "ü"
label values x lab
list
list, display
list name, string(4)
clist
tabulate name
tabulate x
tabdisp name, cell(x)

* stypop populate over an ado-path whose first folder holds 500 style files,
* timed inside the program:
*   build/orvex -q -b do bench/stypop_populate.do   (figures in stypop_populate.log)
* Timers 1 to 5: one population each of __STYLES for the class color (the
* list is cleared before each, so every run scans the ado-path and reads the
* files). Target: at most 0.05 s per population.
timer clear
tempfile t
local d "`t'_styles"
mkdir "`d'"
tempname h
file open `h' using "`d'/null.class", write text
file write `h' "class null {" _n "}" _n
file close `h'
forvalues i = 1/500 {
    file open `h' using "`d'/color-c`i'.style", write text
    file write `h' "* a colour" _n "sequence `=mod(`i' * 7919, 1000)'" _n "label C`i'" _n
    file write `h' "set rgb " _n
    file close `h'
}
global S_ADO `"`d';UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE"'
forvalues r = 1/5 {
    stypop clear __STYLES
    timer on `r'
    stypop populate __STYLES color
    timer off `r'
    assert `.__STYLES.color.arrnels' == 500
}
timer list
stypop clear __STYLES
forvalues i = 1/500 {
    erase "`d'/color-c`i'.style"
}
erase "`d'/null.class"
rmdir "`d'"

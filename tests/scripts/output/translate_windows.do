* Without windows (the console), the Results and Viewer translators to text,
* PostScript and PDF and the Viewer's printer translator answer "Viewer not
* open" (601) and write nothing, whatever the target; none of them reaches
* the graph exports.
display "a line of results"
set obs 1
foreach t in Results2txt Results2ps Results2pdf Viewer2txt Viewer2ps Viewer2pdf Viewer2prn {
    local src = substr("`t'", 1, strpos("`t'", "2") - 1)
    local ext = substr("`t'", strpos("`t'", "2") + 1, .)
    capture noisily translate @`src' out_`t'.`ext', translator(`t')
    assert _rc == 601
    capture confirm file out_`t'.`ext'
    assert _rc == 601
}
* formed from the extensions as well as named
capture translate @Results out.ps
assert _rc == 601
capture translate @Viewer out.pdf
assert _rc == 601
capture translate @Viewer __PRINT
assert _rc == 601
* Results2prn wants no Viewer: the console has no Results window to print,
* so nothing is printed, no file is written and no note claims one; its
* options are still read and checked.
translate @Results r.txt, translator(Results2prn)
capture confirm file r.txt
assert _rc == 601
translate @Results __PRINT
capture noisily translate @Results r.prn, translator(Results2prn) lmargin(30)
assert _rc == 198
capture noisily translate @Results r.prn, translator(Results2prn) nosuchopt
assert _rc == 198
capture noisily translate @Results r.prn, translator(Results2prn) logo(maybe)
assert _rc == 100
* a file printed in the console: nothing printed, no file claimed
file open fh using t.txt, write replace
file write fh "abc" _n
file close fh
capture translate t.txt __PRINT, translator(txt2prn)
assert _rc == 0
capture translate t.txt out.prn, translator(txt2prn)
assert _rc == 0
capture confirm file out.prn
assert _rc == 601
* an existing print file without replace is refused by the file layer
capture translate @Results t.txt, translator(Results2prn)
assert _rc == 602

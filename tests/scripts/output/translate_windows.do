* Without windows (the console), the Results and Viewer translators answer
* "Viewer not open" (601) and write nothing, whatever the target; none of
* them reaches the graph exports.
display "a line of results"
set obs 1
foreach t in Results2txt Results2ps Results2pdf Results2prn Viewer2txt Viewer2ps Viewer2pdf Viewer2prn {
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
capture translate @Results __PRINT
assert _rc == 601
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

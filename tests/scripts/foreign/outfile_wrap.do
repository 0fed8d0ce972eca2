* Twenty variables of width 9 wrap onto lines of at most 78 characters
* without wide and stay on one line with it; an if-condition selects lines.
set obs 3
forvalues i = 1/20 {
    generate v`i' = `i' * _n
}
outfile using w.raw
outfile using ww.raw if _n != 2, wide
file open fh using w.raw, read
local lines 0
file read fh line
while r(eof) == 0 {
    local ++lines
    assert length(`"`line'"') <= 78
    file read fh line
}
file close fh
assert `lines' == 9
file open fh using ww.raw, read
local lines 0
file read fh line
while r(eof) == 0 {
    local ++lines
    assert word(`"`line'"', 1) == "`lines'" | (`lines' == 2 & word(`"`line'"', 1) == "3")
    file read fh line
}
file close fh
assert `lines' == 2

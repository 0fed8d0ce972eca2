* Text files written with the file command and read back line by line.
set obs 1
file open out using lines.txt, write text
file write out "first line" _n
file write out "x" _column(5) "y" _tab "z" _newline(2)
file write out %5.1f (2.25) " " (10/4) " " %-6s ("ab") "|" _n
file write out _dup(3) "ab" _char(33) _skip(2) "end"
file close out

file open in using lines.txt, read
file read in line
assert "`line'" == "first line" & "`r(status)'" == "unix" & r(eof) == 0
file read in line
assert "`line'" == "x   y" + char(9) + "z"
file read in line
assert "`line'" == "" & "`r(status)'" == "unix"
file read in line
assert "`line'" == "  2.2 2.5 ab    |"
file read in line
assert "`line'" == "ababab!  end" & "`r(status)'" == "none" & r(eof) == 0
file read in line
assert "`line'" == "" & "`r(status)'" == "eof" & r(eof) == 1
file seek in tof
file read in line
assert "`line'" == "first line"
file seek in eof
assert r(loc) == 50
file close in

* Appending keeps what is there; a second handle may read meanwhile.
file open more using lines.txt, write append
file write more _n "appended"
file open again using lines.txt, read
file query
assert r(N) == 2
file close more
file close again
file open in using lines.txt, read
local n 0
file read in line
while r(eof) == 0 {
    local ++n
    local last `"`line'"'
    file read in line
}
file close in
assert `n' == 6 & "`last'" == "appended"

* A handle named with a temporary name closes when its program ends, its
* pending output written.
program define writeone
    tempname h
    file open `h' using temp.txt, write replace
    file write `h' "from the program"
end
writeone
file query
assert r(N) == 0
file open in using temp.txt, read
file read in line
assert "`line'" == "from the program" & "`r(status)'" == "none"
file close _all

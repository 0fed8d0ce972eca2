* A repeat count belongs to _tab and _newline only when its parenthesis
* follows the directive directly; after a blank the parenthesis is the next
* item, an expression whose value is written, as tables are written with
* file write fh "a" _tab (r(N)) _n.
clear
set obs 3
quietly count
local T = char(9)
file open fh using items.txt, write text replace
file write fh "a" _tab (5) _n
file write fh "b" _tab ("x") _n
file write fh "c" _tab (r(N)) _n (7)
file write fh _n "d" _tab(2) "e" _n(2) "f" _col (4) "g" _skip (2) "h" _n
file close fh

* Each line of the file against what it must hold.
local want1 "a`T'5"
local want2 "b`T'x"
local want3 "c`T'3"
local want4 "7"
local want5 "d`T'`T'e"
local want6 ""
local want7 "f  g  h"
file open fh using items.txt, read
forvalues i = 1/7 {
    file read fh line
    assert r(eof) == 0
    assert `"`line'"' == `"`want`i''"'
}
file read fh line
assert r(eof) == 1
file close fh


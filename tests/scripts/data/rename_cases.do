* rename and _rename: the new name, the errors, and the built-in rename under
* version 11.
set obs 2
generate x = 1
generate y = 2
_rename x v
confirm variable v
capture confirm variable x
assert _rc != 0
capture _rename v y
assert _rc == 110
capture _rename v y z
assert _rc == 101
capture _rename v
assert _rc == 100
capture _rename nosuch w
assert _rc == 111
capture _rename v 1bad
assert _rc == 198
version 11: rename v w
confirm variable w
capture confirm variable v
assert _rc != 0
assert w == 1 & y == 2

* assert must check every observation when the expression numbers or draws per observation
set obs 10
capture assert group(3) == 1
assert _rc == 9
set seed 12345
capture assert runiform() < 0.5
assert _rc == 9
assert group(1) == 1

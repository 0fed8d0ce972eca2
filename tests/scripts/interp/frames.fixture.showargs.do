global A0 `"`0'"'
global A1 `"`1'"'
global A2 `"`2'"'
global A3 `"`3'"'
* An argument local exists even when its value is empty.
capture macro list _1
global HAS1 = cond(_rc, "no", "yes")
capture macro list _4
global HAS4 = cond(_rc, "no", "yes")

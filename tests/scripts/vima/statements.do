* Return codes of the statement forms and of the block forms.
set obs 1
vima: a = 5; b = a * 2
capture vima: a = (1,
assert _rc == 3000
capture vima: (1,2) + (1\2)
assert _rc == 3200
capture vima a = (1,2) + (1\2)
assert _rc == 3200
* a failing statement does not end a plain block, which returns 0
capture noisily vima
c = (1,2) + (1\2)
c = 7
end
assert _rc == 0
* a colon block stops at its first failure and returns its code
capture vima:
d = 1
d = (1,2) + (1\2)
d = 2
end
assert _rc == 3200
* kernel lines
capture vima: vima nosuch
assert _rc == 199
capture vima: # set matsize 100
assert _rc == 198
capture vima: vima query extra
assert _rc == 198
capture vima: vima describe
assert _rc == 0
vima: # set vimastrict on
assert c(vimastrict) == "on"
vima: vima set vimastrict off
assert c(vimastrict) == "off"
* values made by the lines above
vima: if (a != 5 | b != 10 | c != 7 | d != 1) exit(9)
* a statement continued over lines in a do-file block
vima:
e = (1,
     2)
if (e != (1,2)) exit(9)
end
capture vima: exit(3)
assert _rc == 3

* _ktau against scipy's kendalltau; written by ktau_oracle_table.py.
clear
set obs 30
gen double x = mod(_n*7, 11)
gen double y = mod(_n*_n*3, 13) + x/4
bysort x: gen tx = _N
bysort y: gen ty = _N
sort x y
_ktau x y tx ty
assert r(score) == 9
assert r(xt) == 582
assert r(yt) == 144
assert r(xt2) == 54
assert r(yt2) == 16
assert r(xt3) == 48
assert r(yt3) == 0

* scalar and return scalar take an in range after the expression and
* evaluate it once at the range's first observation; if is refused by the
* standard parser ("if not allowed"), weights too. A quoted " in " is text.
clear
set obs 3
generate v = _n * 10
scalar x = v in 2
assert x == 20
scalar x = v[1] + v in 3/3
assert x == 40
scalar s = "a in b" in 2
assert s == "a in b"
scalar s = "v" + " if" in 1
assert s == "v if"
capture scalar y = v if v > 10
assert _rc == 101
capture confirm scalar y
assert _rc
capture scalar y = v in 5
assert _rc == 198
program define pin, rclass
    return scalar x = v in 2
end
program define pif, rclass
    return scalar x = v if 1
end
pin
assert r(x) == 20
capture pif
assert _rc == 101

* Callers under version 5 name the error term of a term test with error()
* instead of "/"; the two forms give the same test, and each is refused
* under the other's rules
set obs 48
generate a = mod(_n, 3) + 1
generate b = mod(floor(_n/3), 4) + 1
generate double y = a*2 + b + mod(_n*7, 11)/3 + (_n > 30)
quietly _anova10 y a b|a
quietly test a / b|a
local F = r(F)
local df_r = r(df_r)
assert `df_r' == 9
version 5: quietly test a, error(b|a)
assert r(F) == `F'
assert r(df_r) == `df_r'
version 5: quietly test a, e(b|a)
assert r(F) == `F'
* "/" is no separator before version 6, and error() is unknown from 6 on
local n = 0
foreach line in "version 5: test a / b|a" "test a, error(b|a)" "version 5: test, error(b|a)" "version 5: test a, error(b|a) symbolic" {
	capture `line'
	assert _rc == 198
	local n = `n' + 1
}
assert `n' == 4
capture version 5: test a, error(zz)
assert _rc == 111

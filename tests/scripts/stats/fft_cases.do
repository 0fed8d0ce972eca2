* fft: the series, the frequencies written, the inverse, and the refusals.
clear
set obs 10
gen long t = _n
char _dta[_TStvar] t
sort t
gen double x = _n == 1
* An impulse transforms to 1 + 0i everywhere.
fft x, generate(re im)
assert re == 1 & im == 0
local t : type re
assert "`t'" == "double"
* n(3): frequencies 0 to 2 in the first three observations, nothing after.
gen double z = mod(_n * 7, 11) - 5
fft z, generate(r3 i3) n(3)
fft z, generate(ra ia)
assert r3 == ra & i3 == ia in 1/3
assert r3 == . & i3 == . in 4/10
* A real series of length 8: frequencies 5 to 7 are conjugates of 3 to 1.
fft z in 1/8, generate(r8 i8)
assert r8[6] == r8[4] & i8[6] == -i8[4] & r8[8] == r8[2] & i8[8] == -i8[2]
assert r8 == . & i8 == . in 9/10
* The inverse of the transform is T times the series.
fft ra ia, generate(br bi) idft
assert abs(br - 10 * z) < 1e-12 & abs(bi) < 1e-12
* A sample inside the data: results start at its first observation.
fft z in 3/7, generate(r5 i5)
assert r5 == . in 1/2
assert r5 == . in 8/10
assert reldif(r5[3], z[3] + z[4] + z[5] + z[6] + z[7]) < 1e-15
* n() above T is taken as T.
fft z in 1/4, generate(r4 i4) n(99)
assert r4 < . in 1/4
drop re im r3 i3 ra ia r8 i8 br bi r5 i5 r4 i4
* Refusals; none leaves a variable.
capture fft z
assert _rc == 100
capture fft z, generate(a)
assert _rc == 198
capture fft z, generate(a b c)
assert _rc == 198
capture fft z, generate(a 1b)
assert _rc == 198
capture fft z, generate(a b) n(0)
assert _rc == 198
capture fft z x t, generate(a b)
assert _rc == 102
capture fft z if _n != 5, generate(a b)
assert _rc == 459
capture fft z in 1, generate(a b)
assert _rc == 2001
capture fft z if _n > 20, generate(a b)
assert _rc == 2000
replace z = . in 4
capture fft z, generate(a b)
assert _rc == 459
capture fft z in 5/10, generate(a b)
assert _rc == 0
drop a b
replace t = t + 1 in 6/10
sort t
capture fft z in 5/10, generate(a b)
assert _rc == 459
gen p = _n > 7
replace t = _n
char _dta[_TSpanel] p
sort p t
capture fft z in 5/10, generate(a b)
assert _rc == 459
confirm new variable a b

* Conditions and expressions with constant parts (worked out once for the
* whole command) give what the same text gives one observation at a time:
* ("a" == "a") holds everywhere and makes a condition run that way. The data
* are large enough to be shared between threads and hold ".", extended
* missing codes and whole-number variables of every storage type.
clear
set obs 300000
set seed 2024
generate int g = floor(runiform() * 100)
replace g = .a if mod(_n, 61) == 0
replace g = .z if mod(_n, 67) == 0
generate long l = g * 1000 - 7
generate byte b = floor(runiform() * 200) - 100
replace b = .c if mod(_n, 71) == 0
generate double x = runiform()
replace x = .b if mod(_n, 53) == 0
local one ("a" == "a")

foreach c in "g == mod(5, 100) + 1" "g == max(3, 7, .) - abs(-1)" "g >= mdy(1, 2, 1960) * 50 & l < comb(5, 2) * 1000" "x < mod(5, 0)" "x >= mod(5, 0)" "g == .a" "g > .a & g <= .z" "g > round(2.5, 1) & b != sign(-2)" "x > ln(exp(0.5)) | g == int(7.9)" "b < -min(50, 60) | b >= .c" "l == 6 * 1000 - 7" {
    quietly count if `c'
    local n1 = r(N)
    quietly count if (`c') & `one'
    assert r(N) == `n1'
}

* A constant part counts as its value would.
quietly count if g == 6
local n6 = r(N)
quietly count if g == mod(5, 100) + 1
assert r(N) == `n6' & `n6' > 2500

* Values computed with constant parts, into a variable and as a sample.
generate double y1 = x * (mod(7, 4) + 0.5) - sqrt(comb(6, 3)) if g < clip(150, 0, 40)
generate double y2 = cond(`one', x * (mod(7, 4) + 0.5) - sqrt(comb(6, 3)), 0) if g < clip(150, 0, 40)
assert y1 == y2
quietly summarize x if b > abs(-10) & g != mod(13, 5)
scalar m = r(mean)
local n = r(N)
quietly summarize x if (b > abs(-10) & g != mod(13, 5)) & `one'
assert r(mean) == scalar(m) & r(N) == `n'

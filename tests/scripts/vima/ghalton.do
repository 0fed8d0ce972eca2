* ghalton(): Halton points from a point number and by continuation, against
* scipy's unscrambled Halton sequence (ghalton_oracle.py, figures in
* ghalton_oracle.txt), and its refusals.
vima:
void ok(real scalar c)
{
    if (!c) exit(9)
}
H = (0.5, 0.3333333333333333, 0.2, 0.14285714285714285, 0.09090909090909091 \ 0.25, 0.6666666666666666, 0.4, 0.2857142857142857, 0.18181818181818182 \ 0.75, 0.1111111111111111, 0.6000000000000001, 0.42857142857142855, 0.2727272727272727 \ 0.125, 0.4444444444444444, 0.8, 0.5714285714285714, 0.36363636363636365 \ 0.625, 0.7777777777777777, 0.04, 0.7142857142857142, 0.4545454545454546 \ 0.375, 0.2222222222222222, 0.24000000000000002, 0.8571428571428571, 0.5454545454545454 \ 0.875, 0.5555555555555556, 0.44, 0.02040816326530612, 0.6363636363636364 \ 0.0625, 0.8888888888888888, 0.6400000000000001, 0.16326530612244897, 0.7272727272727273 \ 0.5625, 0.037037037037037035, 0.8400000000000001, 0.30612244897959184, 0.8181818181818182 \ 0.3125, 0.37037037037037035, 0.08, 0.4489795918367347, 0.9090909090909092 \ 0.8125, 0.7037037037037037, 0.28, 0.5918367346938775, 0.008264462809917356 \ 0.1875, 0.14814814814814814, 0.48000000000000004, 0.7346938775510203, 0.09917355371900827)
ok(ghalton(4, 2, 0) == (0.5 \ 0.25 \ 0.75 \ 0.125))
ok(ghalton(3, 2, 0.5) == (0.25 \ 0.75 \ 0.125))
ok(rows(ghalton(0, 2, 0)) == 0 & cols(ghalton(0, 2, 0)) == 1)
// n is truncated; a whole u of 1 or more starts after that point number.
ok(ghalton(4.9, 3, 0) == ghalton(4, 3, 0))
ok(ghalton(3, 2, 3) == (0.125 \ 0.625 \ 0.375))
b = (2, 3, 5, 7, 11)
for (j = 1; j <= 5; j++) {
    ok(mreldif(ghalton(12, b[j], 0), H[., j]) < 1e-15)
    ok(mreldif(ghalton(9, b[j], 3), H[4::12, j]) < 1e-15)
    // Continuing after any point gives the points that follow it.
    ok(mreldif(ghalton(11, b[j], H[1, j]), H[2::12, j]) < 1e-12)
    ok(mreldif(ghalton(6, b[j], H[6, j]), H[7::12, j]) < 1e-12)
}
// Continuation stays on the sequence over many carries.
ok(mreldif(ghalton(5000, 3, ghalton(1, 3, 0)), ghalton(5000, 3, 1)) < 1e-9)
// n and base may be views of one column.
nb = (6, 5)
ok(ghalton(nb[., 1], nb[., 2], 0) == H[1::6, 3])
end
// Refusals: the error code of each call. A base below 2 has no digits.
local ok = 1
foreach c in "3300 -1, 2, 0" "3300 ., 2, 0" "3300 3, 2.5, 0" "3300 3, 1, 0" "3300 3, 0, 0" ///
    "3300 3, -2, 0" "3300 3, ., 0" "3300 3, 2, 1.5" "3300 3, 2, -0.25" "3300 3, 2, ." ///
    "3200 (1, 2), 2, 0" "3200 3, (2, 3), 0" "3200 3, 2, (0 \ 0)" "3200 J(0, 1, 0), 2, 0" ///
    `"3253 "3", 2, 0"' `"3253 3, "2", 0"' `"3253 3, 2, "0""' {
    gettoken want args : c
    capture vima: ghalton(`args')
    if _rc != `want' {
        display as error `"ghalton(`args') gave `=_rc', not `want'"'
        local ok = 0
    }
}
set obs 1
generate u = 0
vima: qv_view(U, ., "u")
capture vima: ghalton(3, 2, U)
if _rc != 3103 local ok = 0
if !`ok' error 9

* Loops over real scalars, whose counting, comparing and summing run without
* making temporary values, give the results of the general operators: in a
* function and as statements, with literals on either side, missing values,
* overflow to missing, values seen through pointers, and operands that are
* not real scalars.
vima:
real scalar upsum(real scalar n) {
    real scalar i, s
    s = 0
    for (i = 1; i <= n; i++) s = s + i
    return(s)
}
real scalar downsum(real scalar n) {
    real scalar i, s
    s = 0
    for (i = n; i >= 1; i--) s = s - i
    return(s)
}
end
vima: if (upsum(1000) != 500500 | upsum(0) != 0) exit(9)
vima: if (downsum(10) != -55) exit(9)
* As statements, the bound a literal.
vima: s = 0; for (i = 1; i <= 1000; i++) s = s + i
vima: if (s != 500500 | i != 1001) exit(9)
vima: s = 0; for (i = 1; i < 4.5; i++) s = s + 0.5
vima: if (s != 2) exit(9)
vima: k = 0; for (i = 10; i > 7; i--) k = k - 1
vima: if (k != -3 | i != 7) exit(9)
* A literal on the left takes the general operators.
vima: k = 0; i = 0; while (3 > i) { i++; k = 1 + k; }
vima: if (k != 3) exit(9)
* The target of a sum need not be one of its operands.
vima: t = 0; for (i = 1; i <= 4; i++) t = i - 10
vima: if (t != -6) exit(9)
* Missing values: a sum with one is missing; missing is above every number.
vima: s = .; for (i = 1; i <= 3; i++) s = s + i
vima: if (s != .) exit(9)
vima: x = .; k = 0; while (x > k) { k++; if (k > 3) break; }
vima: if (k != 4) exit(9)
vima: y = 1; y = . - y
vima: if (y != .) exit(9)
* Sums beyond the largest double are missing.
vima: x = 1e308; y = 0; y = x + x
vima: if (y != .) exit(9)
vima: y = 0; y = x + 1e308
vima: if (y != .) exit(9)
* A variable seen through a pointer sees every step.
vima: s = 0; p = &s; for (i = 1; i <= 3; i++) s = s + i
vima: if (*p != 6) exit(9)
* Subscripted values mix with the scalar steps.
vima: x = (1 \ 2 \ 3); s = 0; for (i = 1; i <= rows(x); i++) s = s + x[i]
vima: if (s != 6) exit(9)
* A variable that stops being a real scalar takes the general operators.
capture vima: s = 0; for (i = 1; i <= 3; i++) { s = s + i; if (i == 2) s = (s, s); }
if !(_rc == 3200) error 9
vima: if (s != (3, 3) | i != 3) exit(9)

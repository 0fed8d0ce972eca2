* r-class programs hand their results to the caller; others may not set r()
program define myr, rclass
    return scalar n = 42
    return local who "me"
end
myr
if r(n) != 42 exit 9
if "`r(who)'" != "me" exit 9
program define notr
    return scalar n = 1
end
capture notr
if _rc != 151 exit 9
* results of a program that ends in error are not handed back
program define failr, rclass
    return scalar n = 7
    error 198
end
capture failr
if _rc != 198 exit 9

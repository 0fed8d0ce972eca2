* Runaway recursion of Vima functions ends with the VM's stack overflow
* (3998) instead of ending the program; deep recursion that ends still runs.
set obs 1
vima:
real scalar runaway(real scalar n) {
    return(runaway(n + 1))
}
real scalar countdown(real scalar n) {
    if (n <= 0) return(0)
    return(countdown(n - 1) + 1)
}
end
quietly capture vima: runaway(1)
assert _rc == 3998
vima: if (countdown(4000) != 4000) exit(9)
* The machine is usable after the overflow, and again after a second one.
quietly capture vima: runaway(1)
assert _rc == 3998
vima: if (countdown(10) != 10) exit(9)

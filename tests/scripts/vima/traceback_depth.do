* A traceback shows the ten innermost and the ten outermost calls and one
* line counting the calls left out; a traceback of twenty calls or fewer
* shows them all, also after a long one was cut.
quietly set obs 1
vima:
real scalar fail_at(real scalar n) {
    if (n <= 0) return(sqrt("a"))
    return(fail_at(n - 1))
}
real scalar runaway(real scalar n) {
    return(runaway(n + 1))
}
end
* 20 calls with <istmt>: all shown.
capture noisily vima: fail_at(18)
* 21 calls: one left out.
capture noisily vima: fail_at(19)
* Runaway recursion: 5001 calls, 20 shown.
capture noisily vima: runaway(1)
assert _rc == 3998
capture noisily vima: fail_at(2)

* Statements and control flow of Vima functions as a user runs them: for,
* while and do loops with break and continue, labels and goto, if/else
* chains and return; and the compile errors that fail a statement with 3000.
vima:
real scalar sumskip(real scalar n) {
    real scalar i, s
    s = 0
    for (i = 1; i <= n; i++) {
        if (i == 3) continue
        s = s + i
    }
    return(s)
}
real scalar innerbreak(real scalar n) {
    real scalar i, j, k
    k = 0
    for (i = 1; i <= n; i++) {
        j = 0
        while (1) {
            j++
            if (j > i) break
            k++
        }
    }
    return(k)
}
real scalar docount(real scalar n) {
    real scalar i, k
    i = k = 0
    do {
        i++
        if (i > 2) continue
        k = k + 10
    } while (i < n)
    return(k + i)
}
real scalar hops(real scalar n) {
    real scalar k
    k = 0
again:
    k++
    if (k < n) goto again
    goto done
    k = -1
done:
    return(k)
}
string scalar sign(real scalar x) {
    if (x < 0) return("negative")
    else if (x == 0) return("zero")
    else return("positive")
}
void nothing() {
    return
}
end
vima: if (sumskip(5) != 12) exit(9)
vima: if (innerbreak(4) != 10) exit(9)
vima: if (docount(5) != 25) exit(9)
vima: if (hops(6) != 6) exit(9)
vima: if (sign(-2) != "negative" | sign(0) != "zero" | sign(3) != "positive") exit(9)
vima: nothing()
* An if without else is complete at the end of its line.
vima: if (sumskip(1) == 1) 42

* Compile errors: the statement fails with 3000 and nothing of it is kept.
capture vima: for (;;) 1
if !(_rc == 3000) error 9
capture vima: break
if !(_rc == 3000) error 9
capture vima: version 13
if !(_rc == 3000) error 9
capture vima: real scalar sumskip(x) { return(x); }
if !(_rc == 3000) error 9
vima: if (sumskip(5) != 12) exit(9)
capture vima: real scalar sum(x) { return(x); }
if !(_rc == 3000) error 9
capture vima: void lost() { goto nowhere; }
if !(_rc == 3000) error 9
* the failed definition left no function behind
capture vima: lost()
if !(_rc == 3499) error 9

* An element x[i] or a shape rows(x), cols(x), length(x) of a variable, read
* as an operand of a sum or a comparison, gives what the general subscript and
* the built-ins give: the same value to the bit, or the same error, for every
* kind of subscript (in range, truncated, zero, beyond the end, missing, not
* real, not a scalar), of row, column and 1 x 1 vectors, of a matrix, of a
* view, of complex, string and pointer values, and of a vector that changes
* size inside the loop that reads it.
set obs 4
gen double v = _n
vima:
transmorphic matrix fastadd(x, i) {
    transmorphic matrix s
    s = 0
    s = s + x[i]
    return(s)
}
transmorphic matrix slowadd(x, i) {
    transmorphic matrix s, e
    s = 0
    e = x[i]
    s = s + e
    return(s)
}
real scalar fastless(x, i, t) {
    if (x[i] < t) return(1)
    return(0)
}
real scalar slowless(x, i, t) {
    transmorphic matrix e
    e = x[i]
    if (e < t) return(1)
    return(0)
}
real rowvector fastshape(x) {
    real scalar r, c, n
    r = 0
    r = r + rows(x)
    c = 0
    c = c - cols(x)
    n = 0
    n = n + length(x)
    return((r, -c, n))
}
real scalar loopsum(x) {
    real scalar i, s
    s = 0
    for (i = 1; i <= rows(x); i++) s = s + x[i]
    return(s)
}
real rowvector forms(x) {
    real scalar i, s, t, u, w, k
    // Literals on either side, each order, a difference, a sum stored
    // elsewhere than its first operand, an element or a query first: more
    // forms in one loop than the register loop keeps, so that they share
    // its places.
    s = 0; t = 0; u = 0; w = 0; k = 0
    for (i = 1; i <= rows(x); i++) {
        if (2.5 < x[i]) k = k + 1
        if (x[i] >= 2) k = k + 10
        if (x[i] > i) k = k + 100
        if (rows(x) <= i) k = k + 1000
        s = s - 0.5
        t = s + x[i]
        u = x[i] + u
        w = x[i] - rows(x)
        w = w + length(x)
        s = s + cols(x)
    }
    return((s, t, u, w, k))
}
real scalar mixsum(x) {
    real scalar i, s
    s = 0
    for (i = 1; i <= 4; i++) {
        s = s + x[i]
        if (i == 2) x = ("a", "b", "c", "d")
    }
    return(s)
}
real scalar growsum(x) {
    real scalar i, s
    s = 0
    for (i = 1; i <= length(x); i++) {
        s = s + x[i]
        if (i == 2) x = x \ 100
        if (i == 4) x = x[1::2]
    }
    return(s)
}
real rowvector stackforms(x) {
    real scalar i, s, t, d
    // A product of an element the general operators push and pop between
    // the reads in place; a loop counting down with a shape query first.
    s = 0; t = 0; d = 0
    for (i = 1; i <= rows(x); i++) {
        s = s + x[i] * 2
        t = t + x[i]
    }
    for (i = length(x); i >= 1; i--) {
        if (cols(x) >= i) d = d + 1000
        d = d - x[i]
    }
    return((s, t, d))
}
end
vima: c = (1.5 \ -2 \ 3 \ . \ -0); r = (10, 20, 30); one = 7; none = J(0, 1, .)
vima: m = (1, 2 \ 3, 4); z = (1 + 2i \ 3 - 1i); str = ("a", "b"); a = 1; b = 2; ptr = (&a, &b)
vima: qv_view(V, ., "v"); qv_view(I, 2, "v"); qv_view(I4, 4, "v")
program both
    * both RC X I: x[i] read in place and through a temporary fail with RC, or
    * (RC 0) give the same value to the bit, in a sum and in a comparison.
    gettoken want 0 : 0
    capture vima: f = fastadd(`0')
    local rcf = _rc
    capture vima: g = slowadd(`0')
    local rcg = _rc
    capture vima: fl = fastless(`0', 2)
    local rcl = _rc
    capture vima: gl = slowless(`0', 2)
    if `rcf' != `want' | `rcg' != `want' | `rcl' != _rc {
        display as error "`0': `rcf' `rcg' `rcl' `=_rc', expected `want'"
        exit 9
    }
    if `want' == 0 {
        vima: if (f != g | eltype(f) != eltype(g) | fl != gl) exit(9)
    }
end
* Column and row vectors: every element, truncated subscripts, the edges.
foreach i in 1 2 3 4 5 2.9 4.999 1.0000001 {
    both 0 c, `i'
}
both 0 r, 3
both 3301 r, 3.99
both 0 r, 2.99
both 0 one, 1
* Missing: the whole vector, which a scalar sum takes only from a 1 x 1.
both 0 one, .
both 3200 c, .
* Out of range: zero, below one, beyond the end, huge values.
foreach i in 0 0.999 -1 6 5.0001 1e300 {
    both 3301 c, `i'
}
both 3301 r, 4
both 3301 none, 1
* Not a vector; a subscript that is not a real scalar.
both 3201 m, 1
both 3253 c, "1"
both 3200 c, (1 \ 2)
* Views: of the data as the vector, and as the subscript.
both 0 V, 3
both 0 V, I
both 0 c, I
both 3301 V, 5
both 3301 r, I4
* Other types take the general road.
both 0 z, 2
both 3250 str, 1
both 3012 ptr, 2
* The shape queries of each kind of value.
vima: if (fastshape(c) != (5, 1, 5) | fastshape(r) != (1, 3, 3) | fastshape(m) != (2, 2, 4)) exit(9)
vima: if (fastshape(none) != (0, 1, 0) | fastshape(J(0, 0, "")) != (0, 0, 0)) exit(9)
vima: if (fastshape(V) != (4, 1, 4) | fastshape(str) != (1, 2, 2) | fastshape(ptr) != (1, 2, 2)) exit(9)
vima: if (fastshape(z) != (2, 1, 2)) exit(9)
* A loop over a column (rows() in its test) and over a row (length()).
vima: if (loopsum((1 \ 2 \ 3 \ 4)) != 10 | loopsum(none) != 0 | loopsum(V) != 10) exit(9)
vima: if (loopsum(c) != . | loopsum(r) != 10) exit(9)
capture vima: loopsum(m)
if _rc != 3201 error 9
* The vector grows by 100 at the second element and shrinks to two elements
* at the fourth, which ends the loop: 1 + 2 + 3 + 100, and 1 + 2 + 3 + 4.
vima: if (growsum((1 \ 2 \ 3)) != 106) exit(9)
vima: if (growsum((1 \ 2 \ 3 \ 4)) != 10) exit(9)
* Every form of a loop, over a column with a missing value in it: s takes
* -0.5 + 1 a pass, t the last pass's s - 0.5 plus the element, u the
* elements' sum, w the last element less rows plus length; k counts the
* comparisons true (2.5 < x[i] at 3.5, . and 4; x[i] >= 2 at 2, 3.5, . and
* 4; x[i] > i at 3.5 and .; the last pass).
vima: f = forms((1 \ 2 \ 3.5 \ . \ 4))
vima: if (f != (2.5, 5.5, ., 4, 1243)) exit(9)
* A vector that turns into strings inside the loop: the next element read
* fails as it does through a temporary.
capture vima: mixsum((1 \ 2 \ 3 \ 4))
if _rc != 3250 error 9
* As statements the same forms read the external variables.
vima: s = 0; for (k = 1; k <= rows(c) - 2; k++) s = s + c[k]
vima: if (s != 2.5) exit(9)
vima: s = 0; for (k = 1; k <= cols(r); k++) s = s - r[k]
vima: if (s != -60) exit(9)
* Reads in place after the stack has grown and shrunk, and counting down:
* 2 and 1 times the sum over rows() (2.75 for the column, numpy's
* sum((1.5, -2, 3, 0.25)); the first element, 10, of the row), and 1000 for
* each pass with i <= cols(x) less the sum over length().
vima: if (stackforms((1.5 \ -2 \ 3 \ 0.25)) != (5.5, 2.75, 997.25)) exit(9)
vima: if (stackforms(r) != (20, 10, 2940)) exit(9)

* The profiling timers from Vima code, shared with the timer command, and the
* variance traces. Checks run as one-line vima calls, so that a failed check
* stops the do-file.
vima:
void timer_counts()
{
    timer_clear()
    if (timer_value(5) != (0, 0)) exit(9)
    timer_on(3)
    timer_on(3)
    timer_off(3)
    timer_off(3)
    if (timer_value(3)[2] != 1) exit(9)
    if (timer_value(3)[1] < 0) exit(9)
    timer_on(1.9)
    timer_off(1)
    timer_on(100)
    if (timer_value(1)[2] != 1 | timer_value(100)[2] != 1) exit(9)
    // a running timer's current period is not counted yet, its start is
    if (timer_value(100)[1] != 0) exit(9)
    timer_off(100)
    timer_clear(3)
    if (timer_value(3) != (0, 0) | timer_value(1)[2] != 1) exit(9)
    timer_on(7)
}
void traces()
{
    real matrix A, B, S, T
    real colvector V
    real scalar full, diagpart
    if (trace_ABBAV(I(2), I(2), (1 \ 2)) != 3) exit(9)
    if (trace_ABBAV(I(2), (1, . \ 0, 1), (1 \ 2)) != .) exit(9)
    if (trace_ABBAV((1, .z \ 0, 1), I(2), (1 \ 2)) != .) exit(9)
    if (trace_AVBV(J(2, 2, 1), J(2, 2, 1), (1 \ 1)) != 2) exit(9)
    if (trace_AVBV(I(3), I(3), (4 \ 5 \ 6)) != 0) exit(9)
    // against the products written out
    A = (2, 1, 0 \ -1, 3, 2 \ 0.5, 4, 1)
    B = (1, 0, 2 \ 3, -1, 1 \ 2, 2, 0.25)
    V = (0.5 \ 2 \ 3)
    if (reldif(trace_ABBAV(A, B, V), sum(diagonal(A' * B' * B * A * (I(3) :* V')))) > 1e-14) exit(9)
    S = A + A'
    T = B + B'
    full = sum(diagonal(S * (I(3) :* V') * T * (I(3) :* V')))
    diagpart = sum(V :* V :* diagonal(S) :* diagonal(T))
    if (reldif(trace_AVBV(S, T, V), full - diagpart) > 1e-14) exit(9)
}
end
vima: timer_counts()
* the timer command sees the same timers
timer off 7
timer list 7
if !(r(nt7) == 1) error 9
vima: timer_clear(.)
vima: if (timer_value(1) != (0, 0) | timer_value(7) != (0, 0)) exit(9)
foreach t in 101 0 . 100.5 0.5 -3 {
    capture vima: timer_on(`t')
    if !(_rc == 3300) error 9
}
capture vima: timer_clear(101)
if !(_rc == 3300) error 9
capture vima: timer_off((1, 2))
if !(_rc == 3204) error 9
capture vima: timer_value("1")
if !(_rc == 3253) error 9

vima: traces()
capture vima: trace_ABBAV(J(2, 3, 1), I(2), (1 \ 1))
if !(_rc == 3200) error 9
capture vima: trace_AVBV(I(2), I(2), J(2, 2, 1))
if !(_rc == 3203) error 9
capture vima: trace_ABBAV(I(2), "a", (1 \ 1))
if !(_rc == 3253) error 9
capture vima: trace_AVBV(I(2), I(2), (1 \ 1 \ 1))
if !(_rc == 3200) error 9

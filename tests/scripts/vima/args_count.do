* args(): the number of arguments a function received, in plain functions
* and in class member functions (the hidden instance is not counted, static
* members have none), also for a member inherited from the parent class.
vima:
real scalar plain(a, |b, c) {
    pragma unused a
    pragma unused b
    pragma unused c
    return(args())
}
class P {
    real scalar m()
    static real scalar s()
}
real scalar P::m(|x, y) {
    pragma unused x
    pragma unused y
    return(args())
}
real scalar P::s(|x) {
    pragma unused x
    return(args())
}
class Q extends P {
    real scalar k()
}
real scalar Q::k(|x) {
    pragma unused x
    return(args() * 10 + m(x))
}
end
vima:
if (plain(1) != 1 | plain(1, 2) != 2 | plain(1, 2, 3) != 3) exit(9)
p = P()
if (p.m() != 0 | p.m(1) != 1 | p.m(1, 2) != 2) exit(9)
if (p.s() != 0 | p.s(4) != 1 | P::s(4) != 1) exit(9)
q = Q()
if (q.m(5) != 1 | q.k() != 1 | q.k(5) != 11) exit(9)
if (args() != 0) exit(9)
end

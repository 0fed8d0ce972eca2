* Structures: the initial value of every kind of member, member stores and
* reads through functions, pointers to structures, and the nesting limit.
vima:
struct pt {
    real scalar x, y
}
struct mix {
    real scalar r
    real colvector cv
    real rowvector rv
    real vector v
    real matrix m
    string scalar s
    complex scalar z
    pointer scalar p
    struct pt scalar inner
    struct pt vector many
    pointer(struct pt) scalar link
    transmorphic t
}
struct loop {
    real scalar v
    struct loop scalar next
}
real scalar fresh_x() {
    struct pt scalar p
    return(p.x)
}
real scalar moved() {
    struct pt scalar p
    p.x = 3
    p.y = p.x * 2
    return(p.x + p.y)
}
real scalar initial_values() {
    struct mix scalar m
    if (m.r != .) return(1)
    if (rows(m.cv) != 0 | cols(m.cv) != 1) return(2)
    if (rows(m.rv) != 1 | cols(m.rv) != 0) return(3)
    if (rows(m.v) != 1 | cols(m.v) != 0) return(4)
    if (rows(m.m) != 0 | cols(m.m) != 0) return(5)
    if (!isstring(m.s) | m.s != "") return(6)
    if (!iscomplex(m.z)) return(7)
    if (!ispointer(m.p) | m.p != NULL) return(8)
    if (m.inner.x != . | m.inner.y != .) return(9)
    if (rows(m.many) != 1 | cols(m.many) != 0) return(10)
    if (m.link != NULL) return(11)
    if (!isreal(m.t) | rows(m.t) != 0) return(12)
    return(0)
}
real scalar through_pointer() {
    struct mix scalar m
    struct pt scalar q
    q.x = 7
    m.link = &q
    m.link->y = 8
    return(q.x + q.y + m.link->x)
}
real scalar nested_store() {
    struct mix scalar m
    m.inner.x = 4
    m.inner.y = m.inner.x + 1
    return(m.inner.x * 10 + m.inner.y)
}
real scalar too_deep() {
    struct loop scalar q
    return(q.v)
}
real scalar two() {
    return(rows(pt(2, 3)) * 10 + cols(pt(2, 3)))
}
end
vima: if (fresh_x() != .) exit(9)
vima: if (moved() != 9) exit(9)
vima: if (initial_values() != 0) exit(9)
vima: if (through_pointer() != 22) exit(9)
vima: if (nested_store() != 45) exit(9)
vima: if (two() != 23) exit(9)
capture vima: too_deep()
if !(_rc == 3304) error 9
* the machine is sound after the refused instance
vima: if (moved() != 9) exit(9)

* An untyped (transmorphic) variable takes a structure or class instance, in
* a function and at the prompt, and gives it back to a typed variable.
vima:
struct pt {
  real scalar x
}
class AA {
  real scalar x
}
real scalar via_undeclared(struct pt scalar a) {
  struct pt scalar c
  y = a
  c = y
  return(c.x)
}
real scalar via_transmorphic(class AA scalar a) {
  transmorphic matrix x
  class AA scalar c
  x = a
  c = x
  return(c.x)
}
struct pt scalar mk(real scalar v) {
  struct pt scalar p
  p.x = v
  return(p)
}
end
vima: qv_numscalar("r1", via_undeclared(mk(7)))
assert scalar(r1) == 7
vima: b = AA()
vima: b.x = 5
vima: s = b
vima: qv_numscalar("r2", via_transmorphic(s))
assert scalar(r2) == 5
vima: qv_global("k", eltype(s))
assert "$k" == "class"

* Messages of the vima subcommands that manage functions and libraries.
vima
real scalar sq(real scalar x) {
    return(x * x)
}
void hello() {
    printf("hello\n")
}
x = (1, 2, 3)
M = J(2, 3, 0)
s = "text"
vima describe
vima describe sq() x, linkcount
vima d s*
vima describe nosuch()
vima describe nosuch
vima describe 1x
vima describe, bogus
vima memory
vima memory now
vima which sq()
vima which sum()
vima which nosuch()
vima which C::f()
vima vlib create lmylib, size(2049)
vima vlib create lmylib, size(2)
vima vlib create mylib
vima vlib create lvimamine
vima vlib frob
vima vlib
vima vlib add lmylib sq() x
vima vlib add lmylib *
vima vlib add lmylib sq() hello()
vima vlib add lmylib sq()
vima vlib add lmylib
vima vosave sq(), replace
vima vosave sq()
vima vosave nosuch()
vima describe using lmylib
vima describe using sq.vo
vima describe using
vima describe using lnosuch
vima rename sq() square()
vima rename x y
vima rename y M
vima rename nosuch z
vima rename 1a b
vima drop nosuch()
vima drop f)
vima drop
vima drop y square(), now
vima drop y square()
v = 1
p = &v
vima drop v
*p
vima drop v*
vima rename v w
real scalar second(a, b)
{
	return(b)
}
second(p, _orvex("vima drop p"))
second(p, _orvex("vima rename p q"))
vima drop second()
vima describe
vima clear now
vima clear
vima describe
vima dr
end

* Classes: members and statics, constructors and destructors along the
* parent chain, class matrices, virtual calls, super, casts and protected
* members seen from a child.
vima:
class A {
    real scalar a
    protected:
    real scalar prot
    public:
    static real scalar count
    void new()
    void destroy()
    virtual real scalar f()
    virtual real scalar g()
    real scalar bump()
}
void A::new() {
    external string scalar trail
    trail = trail + "An "
    a = 1
}
void A::destroy() {
    external string scalar trail
    trail = trail + "Ad "
}
real scalar A::f() { return(10); }
real scalar A::g() { return(f() + 100); }
real scalar A::bump() { count = count == . ? 1 : count + 1; return(count); }
class B extends A {
    real scalar b
    pragma unused b
    void new()
    void destroy()
    real scalar f()
    real scalar setprot()
}
void B::new() {
    external string scalar trail
    trail = trail + "Bn "
    b = 2
}
void B::destroy() {
    external string scalar trail
    trail = trail + "Bd "
}
real scalar B::f() { return(20 + super.f()); }
real scalar B::setprot(real scalar v) { prot = v; return(prot + a + b); }
real scalar one_b() { class B scalar x; return(x.a * 10 + x.b); }
real scalar callf(class A scalar o) { return(o.f()); }
real scalar virtual_through_parent() { class B scalar x; return(callf(x)); }
real scalar virtual_inside() { class B scalar x; return(x.g()); }
real scalar protected_in_child() { class B scalar x; return(x.setprot(5)); }
real scalar as_parent() { class B scalar x; class A scalar y; x.a = 7; y = x; return(y.a * 100 + y.f()); }
real scalar cast() { class B scalar x; return(((class A) x).f()); }
real scalar statics() {
    class A scalar x
    class B scalar y
    x.bump()
    y.bump()
    return(x.bump())
}
real scalar matrix22() { class B matrix m; m = B(2, 2); return(rows(m) * 10 + cols(m)); }
function failing() { class B scalar x; _error(3300); }
function leaving() { class B scalar x; exit(0); }
class Bad { real scalar a; void destroy(); }
void Bad::destroy() { _error(3300); }
real scalar usebad() { class Bad scalar x; return(5); }
end
vima: trail = ""
vima: if (one_b() != 12) exit(9)
vima: if (trail != "An Bn Bd Ad ") exit(9)
vima: trail = ""
vima: if (matrix22() != 22) exit(9)
vima: if (trail != "An Bn An Bn An Bn An Bn Bd Ad Bd Ad Bd Ad Bd Ad ") exit(9)
vima: if (virtual_through_parent() != 30) exit(9)
vima: if (virtual_inside() != 130) exit(9)
vima: if (protected_in_child() != 8) exit(9)
vima: if (as_parent() != 710) exit(9)
vima: if (cast() != 30) exit(9)
vima: if (statics() != 3) exit(9)
* A class global lives until it is replaced: its destructors run then.
vima: trail = ""
vima: g = B()
vima: if (trail != "An Bn ") exit(9)
vima: g = 1
vima: if (trail != "An Bn Bd Ad ") exit(9)
* An instance freed while an error is pending runs no destructors and the
* error stands; one freed after exit() runs them.
vima: trail = ""
capture vima: failing()
if !(_rc == 3300) error 9
vima: if (trail != "An Bn ") exit(9)
vima: trail = ""
vima: leaving()
vima: if (trail != "An Bn Bd Ad ") exit(9)
* A destructor that fails fails the statement that freed its instance.
capture vima: usebad()
if !(_rc == 3300) error 9
vima: if (one_b() != 12) exit(9)

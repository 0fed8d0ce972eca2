* Struct and class definitions saved in libraries and .vo files load
* themselves when code needs them: a class comes back with its member
* functions, and a derived class finds its parent.
vima:
struct pt {
    real scalar x, y
}
real scalar norm2(real scalar a, real scalar b) {
    struct pt scalar p
    p.x = a
    p.y = b
    return(p.x * p.x + p.y * p.y)
}
class counter {
    real scalar n
    void add()
    real scalar get()
    void new()
}
void counter::add() {
    n = n + 1
}
real scalar counter::get() {
    return(n)
}
void counter::new() {
    n = 10
}
class counter2 extends counter {
    real scalar m
    void new()
}
void counter2::new() {
    n = n + 100
}
real scalar usecounter() {
    class counter scalar c
    c.add()
    c.add()
    return(c.get())
}
real scalar usecounter2() {
    class counter2 scalar c
    c.add()
    return(c.get())
}
vima vlib create lobj
vima vlib add lobj pt() norm2() counter() usecounter() usecounter2() counter2()
vima vosave counter()
end
vima: if (usecounter() != 12 | usecounter2() != 111) exit(9)
vima: vima clear
set vimalibs "lobj"
vima: if (norm2(3, 4) != 25) exit(9)
vima: if (usecounter2() != 111) exit(9)
vima: if (usecounter() != 12) exit(9)
* Ten functions came: pt, norm2, usecounter, usecounter2, counter with its
* three member functions and counter2 with its new().
vima: vima memory
if !(r(Nf_al) == 10 & r(Nf_def) == 0) error 9
* The .vo file holds the class and its members and is found first when asked.
vima: vima clear
set vimamofirst on
set vimalibs "lnone"
capture vima: usecounter()
if !(_rc == 3499) error 9
vima:
real scalar useagain() {
    class counter scalar c
    c.add()
    return(c.get())
}
end
vima: if (useagain() != 11) exit(9)
vima: vima memory
if !(r(Nf_al) == 4) error 9

* With complete, a class whose member functions are not all compiled is
* refused after the missing ones are listed; without, it is saved.
vima:
class half {
    real scalar v
    void set()
    real scalar get()
}
real scalar half::get() {
    return(v)
}
end
capture noisily vima: vima vosave half(), complete
if !(_rc == 111) error 9
confirm new file half.vo
vima: vima vlib create lhalf
capture noisily vima: vima vlib add lhalf half(), complete
if !(_rc == 110) error 9
vima: vima vosave half()
confirm file half.vo

* A class definition is not renamed.
capture noisily vima: vima rename half() whole()
if !(_rc == 111) error 9

* Functions missing from memory load themselves from .vo files and from the
* libraries of the library list, in list order; the cache of loaded
* functions is bounded by vimacache; the list is rebuilt from the ado-path.
vima:
real scalar pick() {
    return(1)
}
vima vlib create lfirst
vima vlib add lfirst pick()
vima drop pick()
real scalar pick() {
    return(2)
}
vima vlib create lsecond
vima vlib add lsecond pick()
vima drop pick()
real scalar pick() {
    return(3)
}
vima vosave pick()
vima drop pick()
end

* The first library of the list that holds the function wins.
set vimalibs "lfirst;lsecond"
vima: if (pick() != 1) exit(9)
vima: vima clear
set vimalibs "lsecond lfirst"
vima: if (pick() != 2) exit(9)
* With vimamofirst on, the .vo file comes before the libraries.
vima: vima clear
set vimamofirst on
vima: if (pick() != 3) exit(9)
set vimamofirst off
* vimavofirst is another name of the same switch.
vima: vima clear
set vimavofirst on
assert "`c(vimamofirst)'" == "on" & "`c(vimavofirst)'" == "on"
vima: if (pick() != 3) exit(9)
vima: vima clear
set vimavofirst off
assert "`c(vimamofirst)'" == "off"
vima: if (pick() != 2) exit(9)
vima: vima clear
set vimalibs "lnosuch"
vima: if (pick() != 3) exit(9)

* An autoloaded function stays while the cache has room; after a line the
* functions loaded beyond vimacache kilobytes are freed unless in use.
* big() has more than 10 kilobytes of code.
file open h using big.do, write replace
file write h "vima" _n "real scalar big(real scalar x) {" _n
forvalues i = 1/1200 {
    file write h "    x = x + 1" _n
}
file write h "    return(x)" _n "}" _n "vima vlib add lfirst big()" _n "end" _n
file close h
do big.do
vima: vima memory
if !(r(Mf_def) > 10 * 1024) error 9
vima: vima clear
set vimalibs "lfirst"
vima: x = big(0) + pick()
vima: vima memory
if !(r(Nf_al) == 2 & r(Nf_def) == 0) error 9
set vimacache 10
* Over the bound, the function used longest ago goes first: big(), then
* nothing more once the rest fits.
vima: x = pick()
vima: vima memory
if !(r(Nf_al) == 1 & r(Mf_al) < 1024) error 9
* A function held by a pointer stays; pick() goes after the line.
vima: p = &big()
vima: vima memory
if !(r(Nf_al) == 1 & r(Mf_al) > 10 * 1024) error 9
vima: if ((*p)(1) != 1201) exit(9)
vima: vima drop p
vima: x = 1
vima: vima memory
if !(r(Nf_al) == 0) error 9
set vimacache 400
* A renamed autoloaded function is defined, no longer a cache entry.
vima: x = pick()
vima: vima rename pick() mine()
vima: vima memory
if !(r(Nf_al) == 0 & r(Nf_def) == 1 & r(Mf_al) == 0) error 9
vima: vima clear

* discard frees autoloaded functions.
vima: x = pick()
discard
vima: vima memory
if !(r(Nf_al) == 0) error 9

* The index: lvimabase first wherever it is, then the other lvima libraries,
* then the rest; only names l*.vlib are listed.
mkdir l
vima: vima vlib OFFICIAL
vima: vima vlib create lvimazz
vima: vima vlib create lvimabase, dir(l)
vima: vima vlib USER
copy lfirst.vlib lfoo.vlib.bak
copy lfirst.vlib Lupper.vlib
copy lfirst.vlib xfirst.vlib
vima: vima vlib index
if !(c(vimalibs) == "lvimabase;lvimazz;lfirst;lsecond") error 9
set vimalibs "lsecond"
if !(c(vimalibs) == "lsecond") error 9
set vimalibs ""
if !(c(vimalibs) == "lvimabase;lvimazz;lfirst;lsecond") error 9

* Settings that need an empty Vima are refused while it holds a value.
vima: kept = 1
capture set maxvar 6000
if !(_rc == 4) error 9
vima: vima clear
set maxvar 6000

* clear vima and clear all empty Vima as vima clear does.
vima: kept = 1
vima: x = pick()
clear vima
vima: vima memory
if !(r(Ntotal) == 0) error 9
vima: kept = 1
clear all
vima: vima memory
if !(r(Ntotal) == 0) error 9

* vosave into a system directory; a full library refuses the member that
* does not fit and keeps those added before it.
mkdir "`c(sysdir_oldplace)'"
mkdir "`c(sysdir_personal)'"
vima:
real scalar sqp(real scalar x) {
    return(x * x)
}
real scalar cubep(real scalar x) {
    return(x * x * x)
}
real scalar thirdp() {
    return(3)
}
vima vosave sqp(), dir(PERSONAL)
vima vlib create ltwo, size(2)
end
confirm file "`c(sysdir_personal)'sqp.vo"
capture noisily vima: vima vlib add ltwo sqp() cubep() thirdp()
if !(_rc == 611) error 9
vima: vima clear
set vimalibs "lnone"
vima: if (sqp(3) != 9) exit(9)
set vimalibs "ltwo"
vima: if (cubep(2) != 8) exit(9)
capture vima: thirdp()
if !(_rc == 3499) error 9

* Calls from Vima: built-ins checked by their argument counts, Vima
* functions called by name and through pointers, and the globals that
* statements and functions find or make by name when they run.
vima:
real scalar addone(real scalar x) {
    return(x + 1)
}
function twice(f, x) {
    return((*f)((*f)(x)))
}
real scalar readmade() {
    external real scalar made
    return(made)
}
function localmade() {
    return(made)
}
function makefresh() {
    external real scalar fresh
    fresh = 3
}
end
vima: if (addone(1) != 2) exit(9)
vima: if (twice(&addone(), 40) != 42) exit(9)
vima: if (rows((1, 2 \ 3, 4)) != 2) exit(9)
vima: if (cols(J(2, 3, 0)) != 3) exit(9)
capture vima: rows(1, 2)
if !(_rc == 3000) error 9
capture vima: p = &rows()
if !(_rc == 3000) error 9
capture vima: p = &nosuch()
if !(_rc == 3499) error 9
capture vima: nosuch(1)
if !(_rc == 3499) error 9
* A global made at the prompt is seen by a function that declares it
* external, not by one that reads a variable of the same name.
vima: made = 5
vima: if (readmade() != 5) exit(9)
vima: if (rows(localmade()) != 0 | cols(localmade()) != 0) exit(9)
* A function makes a global that outlives it.
vima: makefresh()
vima: if (fresh != 3) exit(9)
* An unknown name read at the prompt becomes an empty real global.
vima: if (rows(neverset) != 0 | cols(neverset) != 0 | !isreal(neverset)) exit(9)

* External objects by name: crexternal(), findexternal() of values and of
* functions (autoloaded from a library), nameexternal(), rmexternal() and
* direxternal().
vima:
real scalar twice(real scalar x) {
    return(2 * x)
}
vima vlib create lext, replace
vima vlib add lext twice()
end
vima: vima clear
set vimalibs "lext"
vima: p = crexternal("ab"); *p = 5; if (crexternal("ab") != NULL) exit(9)
vima: if (*findexternal("ab") != 5) exit(9)
vima: q = crexternal("ac"); r = crexternal("bcd")
vima: if (findexternal("nosuch") != NULL | nameexternal(NULL) != "") exit(9)
vima: if (nameexternal(findexternal("ab")) != "ab") exit(9)
vima: f = findexternal("twice()"); if ((*f)(4) != 8 | nameexternal(f) != "twice()") exit(9)
vima: if (direxternal("a?") != ("ab" \ "ac") & direxternal("a?") != ("ac" \ "ab")) exit(9)
vima: if (rows(direxternal("zz*")) != 0 | cols(direxternal("zz*")) != 1) exit(9)
vima: q = NULL; rmexternal("ac"); rmexternal("nosuch"); if (findexternal("ac") != NULL | rows(direxternal("a?")) != 1) exit(9)
* A removed value that a pointer still holds loses its name and lives on.
vima: v = crexternal("kept"); *v = 7; rmexternal("kept"); rmexternal("kept"); if (findexternal("kept") != NULL | *v != 7) exit(9)
capture vima: findexternal("twice ()")
if !(_rc == 3300) error 9
capture vima: crexternal("1x")
if !(_rc == 3300) error 9
capture vima: crexternal(1)
if !(_rc == 3254) error 9
capture vima: crexternal(("a", "b"))
if !(_rc == 3204) error 9
capture vima: nameexternal(1)
if !(_rc == 3257) error 9

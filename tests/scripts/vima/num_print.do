* printf(), sprintf(), errprintf(), display() and displayas(): the printed
* text, widths and justification, escapes, and the format errors.
vima: printf("%5.2f\n", 3.14159)
vima: printf("[%f] [%g] [%e]\n", 3, 0.25, 1)
vima: printf("[%~7s] [%-4s|] [%5s]\n", "ab", "abc", "xy")
vima: printf("[%~2s] [%3s]\n", "long", "toolong")
vima: printf("100%%\ta\\qb\\\\\n")
vima: printf("%td then %9.0gc\n", 19056, 1234567)
vima: s = sprintf("%9.3f|%s", 2.5, "z"); s
vima: if (sprintf("%s-%s", "a", "b") != "a-b") exit(9)
vima: display(("a" \ "{res}b" \ "c{"))
vima: display("{res}asis", 1)
vima: errprintf("bad %s\n", "x")
vima: displayas("err"); printf("err class\n"); displayas(2.7); printf("text class\n")
vima: displayflush()
capture vima: printf("%s %s", "a")
display _rc
capture vima: printf("%s\n", "a", "b")
display _rc
capture vima: printf("%10.2s", "a")
display _rc
capture vima: printf("%5.2f", "a")
display _rc
capture vima: printf("%s", 1)
display _rc
capture vima: printf("%5.2q", 1)
display _rc
capture vima: printf(("a", "b"))
display _rc
capture vima: displayas("er")
display _rc
capture vima: displayas(5)
display _rc
capture vima: displayas(&1)
display _rc
capture vima: display(("a", "b"))
display _rc
* sprintf() texts stay below the macro length 33 x maxvar + 200
vima: L = 33 * c("maxvar") + 200; if (sprintf("%s", (L - 1) * "x") != (L - 1) * "x") exit(9)
capture vima: sprintf("%s", L * "x")
display _rc
capture vima: sprintf("%s%s", (L - 2) * "x", "ab")
display _rc

# A do-file whose second line holds a NUL byte.
printf 'display "first line runs"\ndisplay "x\0y"\ndisplay "not reached"\n' >nul.do

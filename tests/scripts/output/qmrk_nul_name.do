* A QMRK file whose directive name holds NUL bytes after the letters of a
* directive's name: no directive, so type and translate show the braces as
* text (the lookup never reads past the end of a name in its table).
type nul.qmrk
translate nul.qmrk nul.txt, logo(off) header(off)
file open f using nul.txt, read text
file read f line
file close f
* the text up to the first NUL: the margin and the brace's first letters
if `"`line'"' != "      {com" error 9

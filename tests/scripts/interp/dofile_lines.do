* Do-file lines: comments, continuations, semicolon mode, tabs (to the next
* multiple of 8 columns), CR line ends and a last line without a line end.
do lines
if ("$D1" != "one two" | "$D2" != "a;b" | "$D3" != "three") error 9
if ("$D4" != "four x" | "$D5" != "five more" | "$D6" != "a//b") error 9
if ("$D7" != "// not a comment") error 9
do tabs
if ("$T1" != "a     b") error 9
do crs
if ("$C1" != "first" | "$C2" != "second" | "$C3" != "third") error 9

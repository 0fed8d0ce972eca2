* Notes that came with a dataset may hold "', $ and macro references: notes
* lists them, and drop and renumber keep every other note byte for byte.
clear
set obs 1
generate x = 1
* (char define takes its text as it stands between its outer quotes)
char x[note1] `"first"'
char x[note2] `"a"' b \$HOME \`x'"'
char x[note3] `"c"' d"'
char x[note0] 3
notes
notes drop x in 1
notes renumber x
local n : char x[note0]
assert "`n'" == "2"
local one : char x[note1]
local two : char x[note2]
vima: qv_global("NOTES_OK", strofreal(qv_local("one") == "a" + char((34, 39)) + " b " + char(36) + "HOME " + char(96) + "x'" & qv_local("two") == "c" + char((34, 39)) + " d"))
assert "$NOTES_OK" == "1"
notes list x in 2

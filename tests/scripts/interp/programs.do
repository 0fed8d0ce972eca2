* Programs: define, list, dir, drop and discard; ado-files loaded on first
* use from the ado-path, and the subprograms of each file kept apart.
global S_ADO "."

program define greet, rclass
    version 12
    * a comment is stored; the empty line below is not

    if "`1'" != "" {
        return local who `"`1'"'
    }
    local spaced "a    b"
end
program list greet
greet world
if ("`r(who)'" != "world") error 9
capture program define greet
if (_rc != 110) error 9
program drop greet
program define greet
end
capture program drop greet nosuch
if (_rc != 111) error 9
capture program drop
if (_rc != 100) error 9
capture program drop first.helper
if (_rc != 198) error 9

* Options of a definition.
program define byone, byable(onecall) sortpreserve eclass properties(a b)
end
capture program define bad, byable(recall, x)
if (_rc != 198) error 9
capture program define bad2, nosuchoption
if (_rc != 198) error 9

* Ado-files: first use loads the file; each file finds its own helper.
first
second
if ("$FIRST" != "first helper" | "$SECOND" != "second helper") error 9
program dir
capture failing
if (_rc != 459) error 9
capture nodefine
if (_rc != 199) error 9
* discard forgets what was loaded from ado-files, not what was typed.
discard
program dir
first
if ("$FIRST" != "first helper") error 9

* A program cannot be dropped while it runs.
program define dropself
    program drop dropself
end
capture noisily dropself
if (_rc == 0) error 9
program drop dropself

* A definition that meets the end of the file before end fails with 612.
capture do noend
if (_rc != 612) error 9

* input: prompts for each observation, reads the lines that follow, and
* stops at "end".
program define rc_is
    if _rc != `1' {
        display as error "return code " _rc ", expected `1'"
        exit 9
    }
end
capture input
rc_is 104
input x y
1 2
3 4
end
assert _N == 2 & x[2] == 3 & y[2] == 4
* No names: observations are appended for every variable. A line with too
* few values, or an unreadable one, asks for the same observation again.
input
5
abc 6
5 .
end
assert _N == 3 & x[3] == 5 & y[3] == .
* New names on a dataset with observations fill them in turn; end leaves
* the rest missing.
input newv
10
end
assert newv[1] == 10 & newv[2] == . & newv[3] == .
clear
input str5 name age
"Al Bo" 30
end
assert name == "Al Bo" & age == 30
* label reads value-label texts; automatic adds unknown ones.
label define sex 1 male 2 female
input s:sex, label clear
female
end
assert s == 2
input t:grade, automatic clear
good
bad
good
end
assert t[1] == 1 & t[2] == 2 & t[3] == 1
* New names on a dataset with variables but no observations ask nothing.
drop in 1/l
input w
if _N != 0 exit 9
confirm numeric variable w
* A do-file that ends before "end" fails with 612 and keeps what was complete.
clear
file open f using short.do, write text
file write f "input a" _n "1" _n "2" _n
file close f
capture noisily do short.do
rc_is 612
assert _N == 2 & a[2] == 2
* A refused line followed by "end" adds no observation.
clear
input x y
1 2
3
end
assert _N == 1 & x == 1 & y == 2
* The estimation-sample marker takes no typed values and is 0 in the
* observations input adds, so they lie outside e(sample).
input
2 5
3 7
end
quietly regress y x
input
4 9
end
assert _N == 4 & x[4] == 4 & y[4] == 9
count if e(sample)
assert r(N) == 3
* New names beside existing ones: the new ones are created in order and
* only they are input; the existing ones keep their values.
clear
set obs 2
generate x = _n
input x z
5
6
assert z[1] == 5 & z[2] == 6 & x[1] == 1 & x[2] == 2
input str3 s x w
a 7
end
assert s[1] == "a" & w[1] == 7 & s[2] == "" & w[2] == . & x[2] == 2
quietly describe, varlist
assert "`r(varlist)'" == "x z s w"

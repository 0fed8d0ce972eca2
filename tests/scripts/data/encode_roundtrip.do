* encode gives the distinct strings codes in string order; decode gives the
* texts back.
set obs 6
generate str6 fruit = "pear"
replace fruit = "apple" in 2
replace fruit = "" in 3
replace fruit = "fig" in 4
replace fruit = "apple" in 6
encode fruit, generate(code)
confirm long variable code
assert code == 3 if fruit == "pear"
assert code == 1 if fruit == "apple"
assert code == 2 if fruit == "fig"
assert code == . if fruit == ""
decode code, generate(back)
confirm str5 variable back
assert back == fruit

* an existing label keeps its codes and new strings go above them
encode fruit if _n <= 4, generate(code2) label(code)
assert code2 == code in 1/4
assert code2 == . in 5/6
replace fruit = "kiwi" in 5
encode fruit, generate(code3) label(code)
assert code3 == 4 in 5
decode code3, generate(back3)
assert back3 == fruit
encode fruit, generate(code4) label(code) noextend
assert code4 == code3
replace fruit = "lime" in 6
capture encode fruit, generate(code5) label(code) noextend
if !(_rc == 459) error 9
capture confirm variable code5
if !(_rc != 0) error 9
decode code4, generate(back4)
assert back4 == "apple" in 6

* decode cuts texts to maxlength() and leaves unlabelled values empty
generate n = code3
replace n = 9 in 1
capture decode n, generate(t)
if !(_rc == 182) error 9
capture decode fruit, generate(t)
if !(_rc == 108) error 9
capture encode code, generate(t)
if !(_rc == 107) error 9
capture encode fruit, generate(code)
if !(_rc == 110) error 9
decode code, generate(short) maxlength(3)
confirm str3 variable short
assert short == "pea" in 1
assert short == "" in 3

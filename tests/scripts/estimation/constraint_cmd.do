* The constraint command: defining, reading, freeing and dropping numbered
* constraint texts.
constraint drop _all
constraint 1 x = 2*z
constr de 2   [eq1]x
constraint get 1
if !(r(defined) == 1 & "`r(contents)'" == "x = 2*z") error 9
* leading blanks of the text are not kept
constraint get 2
if !("`r(contents)'" == "[eq1]x") error 9
* redefining replaces; a number alone drops
constraint 1 x = 1
constraint get 1
if !("`r(contents)'" == "x = 1") error 9
constraint 5 z = 0
constraint 5
constraint get 5
if !(r(defined) == 0) error 9
* numbers outside 1-1999, texts starting with a quote, bad subcommands
capture constraint define 2000 x = 1
if !(_rc == 198) error 9
capture constraint 0 x = 1
if !(_rc == 198) error 9
capture constraint define 1.5 x = 1
if !(_rc == 198) error 9
capture constraint 3 "x" = 1
if !(_rc == 198) error 9
capture constraint define
if !(_rc == 198) error 9
capture constraint bogus
if !(_rc == 198) error 9
capture constraint free 3
if !(_rc == 198) error 9
* get takes one whole number from 1 to 2000
constraint get 2000
if !(r(defined) == 0) error 9
foreach bad in "2001" "0" "1 2" "" "x" {
    capture constraint get `bad'
    if !(_rc == 198) error 9
}
* the highest free number
constraint free
if !("`r(free)'" == "1999") error 9
constraint 1999 x = 0
constraint free
if !("`r(free)'" == "1998") error 9
forvalues i = 1/1998 {
    constraint `i' x = `i'
}
constraint drop 1999
constraint free
if !("`r(free)'" == "1999") error 9
constraint 1999 x = 0
capture constraint free
if !(_rc == 1000) error 9
* drop a list (undefined numbers ignored), then everything
constraint drop 3/1998
constraint get 2
if !(r(defined) == 1) error 9
constraint get 1000
if !(r(defined) == 0) error 9
* the texts do not belong to the estimation results
ereturn clear
constraint get 1999
if !(r(defined) == 1) error 9
constraint drop _all
constraint free
if !("`r(free)'" == "1999") error 9

* label save writes define commands that rebuild the labels
label define yn 1 "yes" 0 "no" .a "not asked" -3 `"say "hi""'
label define other 5 "five"
quietly label save yn using saved
confirm file saved.do
label drop _all
run saved.do
quietly label list yn
if !(r(k) == 4 & r(min) == -3 & r(max) == 1 & r(hasemiss) == 1) error 9
capture label list other
if !(_rc == 111) error 9

* an existing file is kept unless replace is given
capture label save yn using saved
if !(_rc == 602) error 9
label define other 5 "five" 6 "six"
quietly label save using saved.do, replace
label drop _all
run saved.do
quietly label list other
if !(r(k) == 2) error 9
quietly label list yn
if !(r(k) == 4) error 9

* names must exist; using is required
capture label save nosuch using x
if !(_rc == 111) error 9
capture confirm file x.do
if !(_rc != 0) error 9
capture label save yn
if !(_rc != 0) error 9
capture label save yn using y, nosuch
if !(_rc == 198) error 9

* a value label used only by a parked language is saved with the data
clear
set obs 2
generate x = _n
label define a 1 one
label define b 1 uno
label values x a
label language fr, new
label values x b
label language default
if !("`_dta[_lang_list]'" == "default fr") error 9
if !("`x[_lang_l_fr]'" == "b") error 9
save two, replace
label drop _all
use two, clear
quietly label list b
if !(r(k) == 1) error 9
label language fr
if !("`_dta[_lang_c]'" == "fr") error 9
if !("`x[_lang_l_default]'" == "a") error 9
if !("`x[_lang_l_fr]'" == "") error 9

* with a single language such a label is not in use and is not saved
clear
set obs 1
generate x = 1
label define c 1 "c"
char x[_lang_l_fr] c
save one, replace
label drop _all
use one, clear
capture label list c
if !(_rc == 111) error 9

* copy: eclass copies are not value labels; a copy onto itself keeps the label
label define d 1 "d" 2 "dd"
label copy d d2
quietly label list d2
if !(r(k) == 2) error 9
capture label copy d d2
if !(_rc == 110) error 9
label copy d d, replace
quietly label list d
if !(r(k) == 2) error 9
label copy d e, eclass
capture label list e
if !(_rc == 111) error 9
capture label copy nosuch z
if !(_rc == 111) error 9
capture label copy d 2bad
if !(_rc == 198) error 9

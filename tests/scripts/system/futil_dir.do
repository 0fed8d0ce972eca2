* dir and ls: sizes, dates, wide layout, directories and patterns that match nothing.
* (A pattern right after a slash is written with ?, since slash-star opens a comment.)
dir d/?*.txt
ls d/?*.dta
dir d/?.dat
dir d/?.t*, wide
dir d/sub
dir d/sub/a*.dta
dir d/sub/?*.dta, w
dir d/nomatch*
ls d/missing/
capture noisily dir d/a.txt d/b.txt

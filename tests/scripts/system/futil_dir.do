* dir and ls: sizes, dates, wide layout, directories and patterns that match nothing.
* (A pattern right after a slash is written with ?, since slash-star opens a comment.)
shell mkdir -p d/sub && printf 'first line\n' > d/a.txt && head -c 2500 /dev/zero > d/b.txt
shell head -c 10238975 /dev/zero > d/k.dat && head -c 10238976 /dev/zero > d/m.dat && : > d/c.dta
shell : > d/sub/a_file_with_a_long_name.dta && : > d/sub/x.dta && : > d/sub/eighteen_chars.dta
shell cd d && touch -d "2026-01-02 03:04" a.txt b.txt k.dat m.dat c.dta sub/a_file_with_a_long_name.dta sub/x.dta sub/eighteen_chars.dta
shell touch -d "2025-11-30 23:59" d/sub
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

# Files the case works on, made before the program runs.
mkdir -p d/sub && printf 'first line\n' > d/a.txt && head -c 2500 /dev/zero > d/b.txt
head -c 10238975 /dev/zero > d/k.dat && head -c 10238976 /dev/zero > d/m.dat && : > d/c.dta
: > d/sub/a_file_with_a_long_name.dta && : > d/sub/x.dta && : > d/sub/eighteen_chars.dta
(cd d && touch -d "2026-01-02 03:04" a.txt b.txt k.dat m.dat c.dta sub/a_file_with_a_long_name.dta sub/x.dta sub/eighteen_chars.dta)
touch -d "2025-11-30 23:59" d/sub

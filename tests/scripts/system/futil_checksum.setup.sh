# Files the case works on, made before the program runs.
mkdir -p other && printf 'abc' > other/data.dta && printf 'hello\tworld\nline2\r\n' > a.txt && : > empty

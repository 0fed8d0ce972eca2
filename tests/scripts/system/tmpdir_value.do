* c(tmpdir) ends in "/", as the system directories do, so that a file name
* written after it lands in the temporary folder, where tempfile puts its files.
assert substr("`c(tmpdir)'", -1, 1) == "/"
assert substr("`c(sysdir_base)'", -1, 1) == "/"
tempfile f
assert substr("`f'", 1, length("`c(tmpdir)'")) == "`c(tmpdir)'"
assert strpos(substr("`f'", length("`c(tmpdir)'") + 1, .), "/") == 0
file open h using "`c(tmpdir)'mine.txt", write text replace
file close h
confirm file "`c(tmpdir)'mine.txt"
erase "`c(tmpdir)'mine.txt"

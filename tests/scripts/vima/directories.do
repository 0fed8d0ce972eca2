* Directory built-ins: the working directory, making, entering and removing
* directories, and listings by kind and pattern.
vima:
// a and b hold the same names in any order
function same(a, b) {
    if (rows(a) != rows(b) | cols(a) != 1) return(0)
    for (i = 1; i <= rows(a); i++) {
        n = 0
        for (j = 1; j <= rows(b); j++) n = n + (a[i] == b[j])
        if (n != 1) return(0)
    }
    return(1)
}
home = pwd()
if (substr(home, -1, 1) != "/") exit(9)
if (_mkdir("  sub  ") != 0 | direxists("sub") != 1) exit(9)
if (_mkdir("sub") != 693) exit(9)
if (_chdir(" sub ") != 0 | pwd() != home + "sub/") exit(9)
if (_chdir("..") != 0 | pwd() != home) exit(9)
if (_chdir("nowhere") != 170 | pwd() != home) exit(9)
if (_rmdir(".") != 693 | _rmdir("nowhere") != 693) exit(9)
// "a." and "a" are two names
if (_mkdir("a.") != 0 | direxists("a") != 0 | _rmdir("a") != 693 | _rmdir("a.") != 0) exit(9)
if (_rmdir("sub") != 0 | direxists("sub") != 0) exit(9)
if (direxists("tree/inner") != 1 | direxists("tree/a.do") != 0) exit(9)
// listings keep the order in which the directory is read
if (!same(dir("tree", "files", "*.do"), ("a.do" \ "b.do"))) exit(9)
if (!same(dir("tree", "files", ""), ("a.do" \ "b.do" \ "c.txt"))) exit(9)
if (!same(dir("tree", "files", "?.do", 1), ("tree/a.do" \ "tree/b.do"))) exit(9)
if (dir("tree", "dirs", "*") != "inner") exit(9)
if (rows(dir("tree", "other", "*")) != 0) exit(9)
x = dir("tree", "file", "*")
if (rows(x) != 0 | cols(x) != 1 | eltype(x) != "string") exit(9)
if (rows(dir("nowhere", "files", "*")) != 0) exit(9)
if (rows(dir(499 * "a", "files", "*")) != 0) exit(9)
if (rows(dir("big", "files", "*.txt")) != 10000) exit(9)
if (rows(dir("big", "files", "f1*.txt")) != 2001) exit(9)
end
capture vima: _chdir(1)
if !(_rc == 3254) error 9
capture vima: _mkdir("x", "1")
if !(_rc == 3253) error 9
capture vima: _mkdir(1, (1, 1))
if !(_rc == 3204) error 9
capture vima: dir("tree", "files", "*", "1")
if !(_rc == 3253) error 9
capture vima: dir("tree", ("files", "dirs"), "*")
if !(_rc == 3204) error 9

* _tokenget(): tokens taken one at a time with the offset carried in its
* second argument, and the argument checks.
vima:
off = 0
s = "a == b"
t = _tokenget(s, off, " ", ("=", "=="), J(1, 0, ""), " =", 1)
if (t != "a" | off != 1) exit(9)
t = _tokenget(s, off, " ", ("=", "=="), J(1, 0, ""), " =", 1)
if (t != "=" | off != 3) exit(9)
t = _tokenget(s, off, " ", ("==", "="), J(1, 0, ""), " =", 1)
if (t != "=" | off != 4) exit(9)
off = 2
t = _tokenget(s, off, " ", ("==", "="), J(1, 0, ""), " =", 1)
if (t != "==" | off != 4) exit(9)
off = 0
q = char(34)
s = "say " + q + "hi there" + q + " now"
t = _tokenget(s, off, " ", J(1, 0, ""), q + q, " " + q, 1)
t = _tokenget(s, off, " ", J(1, 0, ""), q + q, " " + q, 1)
if (t != q + "hi there" + q | off != 14) exit(9)
off = 0
if (_tokenget("(a(b)c)d", off, " ", J(1, 0, ""), "()", " (", 1) != "(a(b)c)" | off != 7) exit(9)
off = 0
if (_tokenget("1.8X+003", off, " ", "+", J(1, 0, ""), " +", 2) != "1.8X+003") exit(9)
// parse strings are tried before numbers: a sign that is a parse string
// stands alone, and an exponent of four digits is no number
off = 0
t = _tokenget("-1.5e+10", off, " ", ("-", "+"), J(1, 0, ""), " -+", 1)
if (t != "-" | _tokenget("-1.5e+10", off, " ", ("-", "+"), J(1, 0, ""), " -+", 1) != "1.5e+10" | off != 8) exit(9)
off = 0
s = "1.5e+1000"
t = _tokenget(s, off, " ", ("-", "+"), J(1, 0, ""), " -+", 1)
if (t != "1.5e" | _tokenget(s, off, " ", ("-", "+"), J(1, 0, ""), " -+", 1) != "+") exit(9)
if (_tokenget(s, off, " ", ("-", "+"), J(1, 0, ""), " -+", 1) != "1000" | off != 9) exit(9)
off = 99
if (_tokenget("ab", off, " ", J(1, 0, ""), J(1, 0, ""), " ", 1) != "" | off != 2) exit(9)
end
vima: off = 0
capture vima: _tokenget(1, off, " ", "=", "", " ", 1)
if !(_rc == 3254) error 9
capture vima: _tokenget("a", "0", " ", "=", "", " ", 1)
if !(_rc == 3253) error 9
capture vima: _tokenget("a", off, " ", ("=" \ "+"), "", " ", 1)
if !(_rc == 3202) error 9
capture vima: _tokenget("a", off, (" ", " "), "=", "", " ", 1)
if !(_rc == 3204) error 9
capture vima: _tokenget("a", off, " ", "=", "", " ", "1")
if !(_rc == 3253) error 9

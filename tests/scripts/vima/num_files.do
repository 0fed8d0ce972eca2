* File built-ins: opening by mode, lines with their ends, bytes, seeks,
* truncation, status codes, automatic closing, temporary names, unlink()
* and fsize(); the fixture abc.txt holds a CR LF b LF c.
vima: fh = fopen("t.txt", "w"); fput(fh, "a"); fput(fh, ""); fwrite(fh, "xyz"); fclose(fh)
vima: fh = fopen("t.txt", "r"); if (fread(fh, 100) != "a" + sprintf("\n") + sprintf("\n") + "xyz") exit(9); fclose(fh)
vima: if (fsize("t.txt") != 6 | _fsize("t.txt") != 6) exit(9)
vima:
fh = fopen("abc.txt", "r")
if (fget(fh) != "a" | fget(fh) != "b" | fget(fh) != "c") exit(9)
x = fget(fh)
if (rows(x) != 0 | cols(x) != 0 | !isstring(x)) exit(9)
if (fstatus(fh) != -1) exit(9)
if (_fseek(fh, 0, -1) != 0) exit(9)
if (fgetnl(fh) != "a" + sprintf("\r\n") | fgetnl(fh) != "b" + sprintf("\n") | fgetnl(fh) != "c") exit(9)
if (fstatus(fh) != 0) exit(9)
if (_fseek(fh, 1, -1) != 1 | _fseek(fh, 0, 0) != 1 | fread(fh, 2) != sprintf("\r\n")) exit(9)
if (_fseek(fh, -1, 1) != 5 | fread(fh, 0) != "" | fread(fh, 1) != "c") exit(9)
x = fread(fh, 1)
if (rows(x) != 0) exit(9)
fclose(fh)
end
* modes and their refusals
capture vima: fopen("t.txt", "w")
if !(_rc == 602) error 9
vima: if (_fopen("t.txt", "w") != -602 | _fopen("nosuch.txt", "r") != -601) exit(9)
capture vima: fopen("t.txt", "R")
if !(_rc == 3603) error 9
* an invalid mode fails in the quiet form too, before a slot is taken
foreach m in W r+ {
    capture vima: _fopen("t.txt", "`m'")
    if !(_rc == 3603) error 9
}
capture vima: fopen("", "r")
if !(_rc == 3602) error 9
capture vima: fopen(1, "r")
if !(_rc == 3254) error 9
vima: fh = fopen("t.txt", "a"); fput(fh, "more"); if (_fseek(fh, 0, -1) != -3623) exit(9)
capture vima: fseek(fh, 0, -1)
if !(_rc == 3623) error 9
vima: if (_fread(fh, 3) != J(0, 0, "") | fstatus(fh) != -3622) exit(9); fclose(fh)
vima: if (fsize("t.txt") != 11) exit(9)
vima: fh = fopen("t.txt", "r"); if (_fwrite(fh, "x") != -3621 | _fput(fh, "x") != -3621 | _ftruncate(fh) != -3621) exit(9)
capture vima: fseek(fh, 0, 2)
if !(_rc == 3300) error 9
capture vima: fseek(fh, 1.5, 0)
if !(_rc == 3300) error 9
vima: fclose(fh)
capture vima: fclose(fh)
if !(_rc == 3601) error 9
capture vima: fget(50)
if !(_rc == 3601) error 9
* read and write, then truncate at the current position
vima: fh = fopen("t.txt", "rw"); if (fread(fh, 2) != "a" + sprintf("\n")) exit(9); if (_ftruncate(fh) != 2) exit(9); fclose(fh)
vima: if (fsize("t.txt") != 2) exit(9)
vima: fh = fopen("new.txt", "rw"); fwrite(fh, "hello"); fseek(fh, 0, -1); if (fread(fh, 10) != "hello") exit(9); fclose(fh)
* fifty handles, then "too many open files"
vima:
h = J(1, 50, .)
for (i = 1; i <= 50; i++) h[i] = fopen("abc.txt", "r")
if (_fopen("abc.txt", "r") != -3611) exit(9)
end
capture vima: fopen("abc.txt", "r")
if !(_rc == 3611) error 9
vima: for (i = 1; i <= 50; i++) fclose(h[i])
* automatic closing after the statement
vima: fh = fopen("abc.txt", "r"); fautoclose(fh)
capture vima: fget(fh)
if !(_rc == 3601) error 9
vima: fh = fopen("abc.txt", "r")
vima: if (fget(fh) != "a") exit(9)
vima_clear
capture vima: fget(0)
if !(_rc == 3601) error 9
vima: fh = fopen("abc.txt", "r")
vima: vima clear
capture vima: fget(0)
if !(_rc == 3601) error 9
vima: fh = fopen("abc.txt", "r")
vima clear
capture vima: fget(0)
if !(_rc == 3601) error 9
* temporary names, unlink() and fsize()
vima: a = tmpfilename(); b = tmpfilename(); if (a == b | !pathisabs(a) | !pathisabs(b)) exit(9)
vima: unlink("nosuch.txt"); if (_unlink("nosuch.txt") != 0 | _unlink(1) != -3254) exit(9)
vima: unlink("new.txt"); if (_fsize("new.txt") != -603 | _fsize(1) != -3254) exit(9)
capture vima: fsize("new.txt")
if !(_rc == 603) error 9
* The underscore forms return an argument's fault and leave no error behind:
* exit(0) after them ends the statement with 0.
foreach e in "_fsize(1)+3254" `"_fsize(("a","b"))+3204"' "_unlink(1)+3254" {
    capture vima: exit(`e')
    if !(_rc == 0) error 9
}
vima:
void fsize_then_exit() {
    x = _fsize(1)
    exit(x + 3254)
}
end
capture vima: fsize_then_exit()
if !(_rc == 0) error 9
capture confirm file new.txt
if !(_rc == 601) error 9
* Lines read across the read buffer's ends: a CR LF whose CR is the last byte
* of a 64 KB read is still one line end, lines longer than a buffer come
* whole, and the position after them is the logical one.
vima:
fh = fopen("wide.txt", "w")
for (i = 1; i <= 655; i++) fput(fh, 99 * "a")
fwrite(fh, 35 * "b" + sprintf("\r\n") + "c" + sprintf("\n"))
fwrite(fh, 20000 * "d" + sprintf("\n") + 70000 * "e" + sprintf("\n") + "f")
fclose(fh)
fh = fopen("wide.txt", "r")
for (i = 1; i <= 655; i++) if (fget(fh) != 99 * "a") exit(9)
if (fgetnl(fh) != 35 * "b" + sprintf("\r\n") | fget(fh) != "c") exit(9)
if (_fseek(fh, 0, 0) != 65539 | fget(fh) != 20000 * "d") exit(9)
if (fget(fh) != 32768 * "e" | fget(fh) != 32768 * "e" | fget(fh) != 4464 * "e") exit(9)
if (fget(fh) != "f" | fget(fh) != J(0, 0, "")) exit(9)
fseek(fh, 65539, -1)
if (fread(fh, 3) != "ddd" | _fseek(fh, 0, 0) != 65542) exit(9)
fclose(fh)
end

* fputmatrix()/fgetmatrix(): items read back equal, shared and circular
* pointers kept, function pointers written as NULL, classes refused, the end
* of the file, and the fixtures made by num_fitem.py: a byte-order-1 file, a
* byte order of 3, a KEY to nothing, and items nested 400 and 600 deep.
vima:
class Cfi {
    real scalar a
}
real scalar fi_one(real scalar x) { return(x + 1); }
end
* a 2 x 3 real is 125 bytes: magic, version, order 2, record, 48 data bytes
vima:
A = (1, 2, 3 \ 4, 5.5, -6)
fh = fopen("r.bin", "w"); fputmatrix(fh, A); fclose(fh)
if (fsize("r.bin") != 125) exit(9)
fh = fopen("r.bin", "r"); B = fgetmatrix(fh)
if (B != A | eltype(B) != "real") exit(9)
E = fgetmatrix(fh)
if (rows(E) != 0 | cols(E) != 0 | !isreal(E) | fstatus(fh) != -1) exit(9)
if (rows(_fgetmatrix(fh)) != 0) exit(9)
fclose(fh)
end
* several items one after another: complex, strings, empty, pointers
vima:
Z = (1 + 2i, 3 \ -4i, 5)
S = ("ab", "", "c" \ "d", "eee", "")
x = (7, 8)
P = (&x, &x)
fh = fopen("m.bin", "w")
fputmatrix(fh, Z); fputmatrix(fh, S); fputmatrix(fh, J(0, 0, .)); fputmatrix(fh, J(0, 3, ""))
fputmatrix(fh, P)
fputmatrix(fh, &fi_one())
fclose(fh)
fh = fopen("m.bin", "r")
if (fgetmatrix(fh) != Z) exit(9)
if (fgetmatrix(fh) != S) exit(9)
e = fgetmatrix(fh); if (rows(e) != 0 | cols(e) != 0 | !isreal(e)) exit(9)
e = fgetmatrix(fh); if (rows(e) != 0 | cols(e) != 3 | !isstring(e)) exit(9)
Q = fgetmatrix(fh)
if (!ispointer(Q) | cols(Q) != 2 | Q[1] != Q[2] | Q[1] == &x | *Q[1] != x) exit(9)
(*Q[1])[2] = 9
if (*Q[2] != (7, 9)) exit(9)
F = fgetmatrix(fh)
if (!ispointer(F) | F != NULL) exit(9)
fclose(fh)
end
* a self-pointing matrix reads back pointing to itself
vima:
c = J(1, 1, NULL)
c[1] = &c
fh = fopen("c.bin", "w"); fputmatrix(fh, c); fclose(fh)
fh = fopen("c.bin", "r"); d = fgetmatrix(fh); fclose(fh)
if (!ispointer(d) | rows(d) != 1 | cols(d) != 1) exit(9)
dd = *d[1]
if (dd[1] != d[1]) exit(9)
end
* a class cannot be stored; the handle must be writable or readable
vima:
o = Cfi()
fh = fopen("k.bin", "w")
if (_fputmatrix(fh, o) != -3250) exit(9)
if (_fputmatrix(fh, (&o, NULL)) != -3250) exit(9)
fclose(fh)
fh = fopen("k.bin", "r")
if (_fputmatrix(fh, 1) != -3621) exit(9)
fclose(fh)
fh = fopen("w.bin", "w")
r = _fgetmatrix(fh)
if (fstatus(fh) != -3622 | rows(r) != 0) exit(9)
fclose(fh)
end
capture vima: o = Cfi(); fh = fopen("k2.bin", "w"); fputmatrix(fh, o)
if !(_rc == 3250) error 9
vima: fclose(fh)
* the byte-order-1 fixture: sizes, doubles, lengths, sequence and KEY numbers
vima:
fh = fopen("big.bin", "r")
P = fgetmatrix(fh)
if (cols(P) != 2 | P[1] != P[2] | *P[1] != (1.5, -2)) exit(9)
if (fgetmatrix(fh) != ("ab", "")) exit(9)
if (rows(fgetmatrix(fh)) != 0) exit(9)
fclose(fh)
end
* damaged items (fixtures): a byte order of 3, and 600 nested NEW records
* (refused); 400 nested records read back
vima:
real scalar fi_read(string scalar name)
{
    real scalar fh, rc
    fh = fopen(name, "r")
    (void) _fgetmatrix(fh)
    rc = fstatus(fh)
    fclose(fh)
    return(rc)
}
if (fi_read("order3.bin") != -610) exit(9)
if (fi_read("deep600.bin") != -610) exit(9)
if (fi_read("deep400.bin") != 0) exit(9)
if (fi_read("badkey.bin") != -3999) exit(9)
end
capture vima: fh = fopen("order3.bin", "r"); x = fgetmatrix(fh)
if !(_rc == 610) error 9
vima: fclose(fh)

* Writing workbooks: the slot table, formats made on demand, the column
* writers, dates in both date systems, saving and loading back, and the
* size guard of .xlsx files.
vima:
// Fifty slots, then none; releasing slot 7 frees it for the next open.
for (i = 0; i < 50; i++) if (_xlbkcreate(1) != i) exit(9)
if (_xlbkauth() != 1) exit(9)
rc = 0
if (_xlbkloadex(1, "big.xlsx", rc) != -1 | rc != 2) exit(9)
_xlbkrelease(7)
if (_xlbkcreate(0) != 7) exit(9)
for (i = 0; i < 50; i++) _xlbkrelease(i)
_xlbkrelease(3)
if (_xlbkauth() != 0) exit(9)
// Loading that fails leaves no slot in use; bad arguments give rc 1.
if (_xlbkloadex(0, "nosuch.xls", rc) != -1 | rc != 5 | _xlbkauth() != 0) exit(9)
if (_xlbkloadex("x", "nosuch.xls", rc) != -1 | rc != 1) exit(9)
// Number formats: code 14 is made once and reused; 165 is used by no format.
b = _xlbkcreate(1)
if (_xlbkaddsheet(b, "S") != 0 | _xlbkaddsheet(b, "T") != 1) exit(9)
n = _xlbkfmtcount(b)
_xlshwritenum(b, 0, 0, 0, 21916, 14)
_xlshwritenum(b, 0, 1, 0, 21917, 14)
if (_xlbkfmtcount(b) != n + 1 | _xlbkgetnumfmt(b) != 14) exit(9)
if (_xlbkloadex(1, "edge.xlsx", rc) < 0 | rc != 0) exit(9)
_xlbkrelease(1)
// Dates: %td 0 is serial 21916 in a 1900 book; as text with a format.
_xlshwritedatecol(b, 0, 0, 1, (0 \ .), 14, 0, "", 0, "", 0)
if (_xlshreadnum(b, 0, 0, 1) != 21916 | _xlshcelltype(b, 0, 1, 1) != 4) exit(9)
_xlshwritedatecol(b, 0, 0, 2, (0 \ .), 14, 1, "%tdDD/NN/CCYY", 1, "n/a", 0)
if (_xlshreadstr(b, 0, 0, 2) != "01/01/1960" | _xlshreadstr(b, 0, 1, 2) != "n/a") exit(9)
_xlshwritedatecol(b, 0, 0, 3, (-21856 \ -21855 \ .), 14, 0, "", 2, "", -21855)
if (_xlshreadnumcol(b, 0, 0, 3, 3) != (59 \ 61 \ 61)) exit(9)
_xlshwritedatecol(b, 0, 0, 4, (0 \ 86400000*1.5), 22, 0, "", 0, "", 0)
if (_xlshreadcolasdate(b, 0, 0, 4, 2) != (0 \ 86400000*1.5)) exit(9)
// Numbers with missing modes 0, 1 and 2 (value -99).
_xlshwritenumcol(b, 1, 0, 0, (1 \ . \ 3), 0, 0, "", 0)
_xlshwritenumcol(b, 1, 0, 1, (1 \ .), 0, 1, "miss", 0)
_xlshwritenumcol(b, 1, 0, 2, (1 \ .), 0, 2, "", -99)
if (_xlshcelltype(b, 1, 1, 0) != 4 | _xlshreadstr(b, 1, 1, 1) != "miss" | _xlshreadnum(b, 1, 1, 2) != -99) exit(9)
_xlshwritestrcol(b, 1, 4, 0, ("a" \ "b"))
_xlshwritestr(b, 1, 0, 5, "x y")
_xlbkaddcustomnumformat(b, "0.000")
f = _xlbkaddformat(b, 0)
_xlbkactivefmt(b, f)
_xlbksetnumfmt(b, 164)
_xlshwritenum(b, 1, 7, 0, 2.5, 164)
_xlbkgetdefaultfont(b, sz = 0)
if (_xlbkgetdefaultfont(b, sz) != "Calibri" | sz != 11) exit(9)
_xlbksetdefaultfont(b, "Arial", 10)
if (_xlbkgetdefaultfont(b, sz) != "Arial" | sz != 10) exit(9)
if (_xlbkdatepack(b, (1960,1,1,12,0,0,0)) != 21916.5) exit(9)
if (_xlbkdateunpack(b, 61) != (1900,3,1,0,0,0,0)) exit(9)
if (_xlbkdateunpack(b, 60) != (1900,2,29,0,0,0,0)) exit(9)
_xlbksave(b, "out.xlsx")
_xlbkrelease(b)
// Loading it back keeps values, formats, sheets and the date system.
b = _xlbkload(1, "out.xlsx")
if (_xlbksheetlist(b) != ("S" \ "T") | _xlbkis1904(b) != 0) exit(9)
if (_xlshreadnumcol(b, 0, 0, 3, 2) != (59 \ 61) | _xlshisdate(b, 0, 0, 1) != 1) exit(9)
if (_xlshreadcolqvfmt(b, 0, 0, 1, 1) != 14 | _xlshreadstr(b, 1, 5, 0) != "b") exit(9)
if (_xlshreadcolqvfmt(b, 1, 7, 0, 1) != 164 | _xlcustomnumformat(b, 164) != "0.000") exit(9)
if (_xlshreadnum(b, 1, 7, 0) != 2.5 | _xlbkgetdefaultfont(b, sz) != "Arial") exit(9)
_xlshremoverow(b, 1, 0, 0)
if (_xlshreadnum(b, 1, 0, 2) != -99) exit(9)
_xlshremovecol(b, 1, 0, 0)
if (_xlshreadstr(b, 1, 0, 0) != "miss") exit(9)
_xlshclear(b, 1, 0, 10, 0, 10)
if (_xlshlastrow(b, 1) != 0) exit(9)
_xlbkrelease(b)
// A 1904 book: %td 0 is serial 20454, %tc 0 too.
b = _xlbkload(1, "mac.xlsx")
if (_xlbkis1904(b) != 1) exit(9)
_xlshwritedatecol(b, 0, 1, 0, (0 \ .), 14, 0, "", 0, "", 0)
_xlshwritedatecol(b, 0, 2, 0, 0, 22, 0, "", 0, "", 0)
if (_xlshreadnumcol(b, 0, 1, 0, 2) != (20454 \ 20454)) exit(9)
_xlbksave(b, "mac2.xlsx")
_xlbkrelease(b)
b = _xlbkload(1, "mac2.xlsx")
if (_xlbkis1904(b) != 1 | _xlshreadnum(b, 0, 1, 0) != 20454) exit(9)
_xlbksaveex(b, "nodir/x.xlsx", rc)
if (rc != 3) exit(9)
_xlbkrelease(b)
end
* Failures: 51st slot, unknown custom code, negative row, bad rc argument.
vima: for (i = 0; i < 50; i++) (void) _xlbkcreate(1)
capture vima: _xlbkcreate(1)
if _rc != 9901 error 9
vima: for (i = 0; i < 50; i++) _xlbkrelease(i)
vima: b = _xlbkcreate(1); (void) _xlbkaddsheet(b, "S")
capture vima: _xlshwritenum(b, 0, 0, 0, 1, 165)
if _rc != 9901 error 9
capture vima: _xlshwritestr(b, 0, -1, 0, "x")
if _rc != 3001 error 9
capture vima: _xlshwritenumcol(b, 0, 0, 0, (1, 2), 0, 0, "", 0)
if _rc != 3203 error 9
capture vima: _xlbkaddsheet(b, "")
if _rc != 3602 error 9
capture vima: _xlbkloadex(1, "x.xlsx", "rc")
if _rc != 3253 error 9
capture vima: _xlbkloadex(1, "x.xlsx", (1, 2))
if _rc != 3204 error 9
capture vima: _xlbkrelease(50)
if _rc != 9901 error 9
* The size guard: 50,000,000 bytes are refused unless large-file mode is on.
capture vima: _xlbkload(1, "big.xlsx")
if _rc != 3612 error 9
vima: rc = 0; if (_xlbkloadex(1, "big.xlsx", rc) != -1 | rc != 4) exit(9)
set excelxlsxlargefile on
vima: b2 = _xlbkload(1, "big.xlsx"); _xlbkrelease(b2)

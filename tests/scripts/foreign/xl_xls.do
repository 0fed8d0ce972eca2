* .xls workbooks: reading one that xlwt wrote (xl_fixtures.py), writing
* one and loading it back; pictures are refused in .xls books.
vima:
b = _xlbkload(0, "x.xls")
if (_xlbksheetlist(b) != ("First" \ "Second") | _xlbkgetactivesheet(b) != 1) exit(9)
if (_xlbkis1904(b) != 0) exit(9)
if (_xlshreadstr(b,0,1,0) != "café" | _xlshreadnum(b,0,2,1) != 123456789) exit(9)
if (_xlshreadnum(b,0,1,1) != 2.5 | _xlshreadnum(b,1,2,3) != -1) exit(9)
if (_xlshisdate(b,0,3,1) != 1 | _xlshreadcolasdate(b,0,3,1,1) != 0) exit(9)
if (_xlshcelltype(b,0,4,1) != 3 | _xlshreadnumcolforce(b,0,4,1,1,0,0,0) != 1) exit(9)
_xlshcellfmt(b,0,6,1)
if (_xlcustomnumformat(b, _xlbkgetnumfmt(b)) != "0.000") exit(9)
if (_xlshvarnamesforrow(b,0,0,0,1) != ("Name" \ "Value")) exit(9)
// Change it and save it as .xls again.
_xlshwritestr(b, 0, 10, 0, "added")
_xlshwritedatecol(b, 0, 11, 0, (-21856 \ 0), 14, 0, "", 0, "", 0)
_xlbksave(b, "y.xls")
_xlbkrelease(b)
b = _xlbkload(0, "y.xls")
if (_xlshreadstr(b,0,10,0) != "added" | _xlshreadnumcol(b,0,11,0,2) != (59 \ 21916)) exit(9)
if (_xlshreadstr(b,0,1,0) != "café" | _xlbkgetactivesheet(b) != 1) exit(9)
if (_xlbkaddpicture(b, "x.xls") != -1) exit(9)
// Rows past 65,536 do not exist in .xls books.
if (_xlshcelltype(b, 0, 65536, 0) != 0) exit(9)
rc = 0
_xlbksaveex(b, "y2.xls", rc)
if (rc != 0) exit(9)
_xlbkrelease(b)
// The wrong kind of book cannot load the file.
if (_xlbkloadex(1, "y.xls", rc) != -1 | rc != 5 | _xlbkauth() != 0) exit(9)
end
capture vima: b = _xlbkcreate(0); _xlshwritestr(b, 0, 0, 0, "x")
if _rc != 9901 error 9

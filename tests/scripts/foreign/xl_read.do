* Reading a workbook that openpyxl wrote (xl_fixtures.py): sheets, the
* active sheet, cell types, values, dates, formats and column scans.
vima:
b = _xlbkload(1, "t.xlsx")
if (_xlbkauth() != 1) exit(9)
if (_xlbksheetlist(b) != ("Data" \ "Second")) exit(9)
if (_xlbksheetcount(b) != 2 | _xlbkgetactivesheet(b) != 1) exit(9)
if (_xlshname(b, 1) != "Second" | _xlbkis1904(b) != 0) exit(9)
// Types: string, number, boolean, empty; sheet 1 holds one number at B3.
if ((_xlshcelltype(b,0,0,0), _xlshcelltype(b,0,1,0), _xlshcelltype(b,0,1,2), _xlshcelltype(b,0,9,9)) != (2,1,3,0)) exit(9)
if (_xlshreadnum(b,1,2,1) != 7 | _xlshreadstr(b,0,0,1) != "age" | _xlshreadnum(b,0,1,0) != 3.5) exit(9)
if (_xlshreadstr(b,0,1,0) != "" | _xlshcelltype(b,5,0,0) != 5) exit(9)
if ((_xlshfirstrow(b,1), _xlshlastrow(b,1), _xlshfirstcol(b,1), _xlshlastcol(b,1)) != (2,3,1,2)) exit(9)
if ((_xlshisdate(b,0,1,3), _xlshisdate(b,0,1,0), _xlshisdate(b,0,2,0)) != (1,0,1)) exit(9)
// 1 January 1960 is %td 0; 2 January 1960 13:30 is a %tc value.
if (_xlshreadcolasdate(b,0,2,0,1) != 0) exit(9)
if (_xlshreadcolasdate(b,0,2,0,2) != (0 \ 86400000 + 13.5*3600000)) exit(9)
if (_xlshreaddtcol(b,0,3,0,1) != (1960,1,2,13,30,0,0)) exit(9)
if (_xlshreadcolqvfmt(b,0,1,0,3) != (0 \ 14 \ 22)) exit(9)
_xlshcellfmt(b,0,1,3)
if (_xlcustomnumformat(b, _xlbkgetnumfmt(b)) != "yyyy-mm-dd") exit(9)
// Strings forced to numbers, empty cells filled.
x = _xlshreadnumcolforce(b,0,1,1,4,1,1,-1)
if (x != (. \ 3.5 \ .b \ -1)) exit(9)
if (_xlshreadnumcolforce(b,0,1,1,2,0,0,0) != (. \ .)) exit(9)
if (_xlshreadnumcol(b,0,1,0,2) != (3.5 \ 21916)) exit(9)
s = _xlshreadstringcolforce(b,0,0,0,4,3)
if (s != ("Age" \ "3.5" \ "1/1" \ "1/2")) exit(9)
if (_xlshreadstringcolforce(b,0,1,2,1,10) != "1") exit(9)
// Names from the header row.
if (_xlshvarnamesforrow(b,0,0,0,4) != ("Age" \ "age" \ "nd" \ "myvar" \ "E")) exit(9)
if (_xlshrowasvars(b,0,0,0,4) != 1) exit(9)
// Column scans: dates 14 and 22 make %tc, the string column its width.
f = ""
if (_xlshcoltype(b,0,0,1,3,0,0,f) != 255 | f != "%tc") exit(9)
if (_xlshcoltype(b,0,1,1,3,0,0,f) != 5 | f != "%5s") exit(9)
if (_xlshcoltype(b,0,2,1,1,0,0,f) != 251 | f != "%1.0f") exit(9)
if (_xlshcoltype(b,9,2,1,1,0,0,f) != -1) exit(9)
_xlbkrelease(b)
if (_xlbkauth() != 0) exit(9)
end
* Argument checks and failures.
capture vima: _xlshreadnum(0, 0, -1, 0)
if _rc != 3001 error 9
capture vima: _xlshreadnum(0, 0, (1,2), 0)
if _rc != 3204 error 9
capture vima: _xlshreadnum("a", 0, 1, 0)
if _rc != 3253 error 9
capture vima: _xlbkload(1, 5)
if _rc != 3254 error 9
capture vima: _xlbkload(0, "nosuch.xls")
if _rc != 9901 error 9
capture vima: _xlshname(0, 0)
if _rc != 9901 error 9
capture vima: _xlbksheetlist(50)
if _rc != 3900 error 9
capture vima: _xlshreadnumcol(0, 0, 0, 0, 0)
if _rc != 3001 error 9
vima: if (_xlbkauth() != 0) exit(9)
vima: if ((_xlbksheetcount(50), _xlbksheetcount(3)) != (-2, -1)) exit(9)

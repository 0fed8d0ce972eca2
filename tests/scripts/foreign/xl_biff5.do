* An Excel 5.0/95 (BIFF5) workbook (xl_biff5_fixture.py, read back by
* LibreOffice): 8-bit Windows-1252 texts, numbers, a date and a custom
* format are read; saving it fails with the BIFF5 mark.
vima:
b = _xlbkload(0, "old.xls")
if (_xlbksheetlist(b) != ("Old" \ "Second") | _xlbkis1904(b) != 0) exit(9)
if (_xlshreadstr(b, 0, 0, 0) != "naïve €" | _xlshreadnum(b, 0, 0, 1) != 42) exit(9)
if (_xlshisdate(b, 0, 1, 0) != 1 | _xlshreadcolasdate(b, 0, 1, 0, 1) != 0) exit(9)
if (_xlshreadcolqvfmt(b, 0, 1, 1, 1) != 164 | _xlcustomnumformat(b, 164) != "0.0000") exit(9)
if (_xlshreadstr(b, 1, 1, 1) != "x") exit(9)
rc = 0
_xlbksaveex(b, "copy.xls", rc)
if (rc != 2) exit(9)
end
capture vima: _xlbksave(b, "copy.xls")
if _rc != 9901 error 9

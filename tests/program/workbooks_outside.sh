#!/usr/bin/env bash
# Workbooks written by the Excel built-ins, read by openpyxl (.xlsx) and
# xlrd with formatting (.xls), Debian's python3-openpyxl and python3-xlrd:
# values, strings, number formats, custom formats, sheet names and the
# date system; the pictures of both book kinds, read by openpyxl from the
# .xlsx and, from the .xls, through LibreOffice's conversion to .xlsx.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
cat >write.do <<'DO'
vima:
b = _xlbkcreate(1)
(void) _xlbkaddsheet(b, "Nums")
(void) _xlbkaddsheet(b, "Text & <more>")
_xlshwritenum(b, 0, 0, 0, 0.1)
_xlshwritenum(b, 0, 1, 0, 1e300)
_xlshwritedatecol(b, 0, 2, 0, (0 \ 1), 14, 0, "", 0, "", 0)
_xlshwritedatecol(b, 0, 4, 0, 3600000, 22, 0, "", 0, "", 0)
_xlshwritenum(b, 0, 5, 0, 1234.5, 4)
(void) _xlbkaddcustomnumformat(b, "0.000")
f = _xlbkaddformat(b, 0)
_xlbkactivefmt(b, f)
_xlbksetnumfmt(b, 164)
_xlshwritenum(b, 0, 6, 0, 2.25, 164)
_xlshwritestr(b, 1, 0, 0, " café & <x> ")
_xlshwritestrcol(b, 1, 1, 1, ("a" \ "a" \ ""))
id = _xlbkaddpicture(b, "dot.png")
_xlshsetpicture(b, 1, 2, 3, id, 2)
_xlbksave(b, "ours.xlsx")
_xlbkrelease(b)
b = _xlbkcreate(0)
(void) _xlbkaddsheet(b, "Nums")
(void) _xlbkaddsheet(b, "Text & more")
_xlshwritenum(b, 0, 0, 0, 0.1)
_xlshwritedatecol(b, 0, 1, 0, (0 \ 1), 14, 0, "", 0, "", 0)
_xlshwritenum(b, 0, 3, 0, 1234.5, 4)
(void) _xlbkaddcustomnumformat(b, "0.000")
f = _xlbkaddformat(b, 0)
_xlbkactivefmt(b, f)
_xlbksetnumfmt(b, 164)
_xlshwritenum(b, 0, 4, 0, 2.25, 164)
_xlshwritestrcol(b, 1, 0, 0, (" café & <x> " \ "a" \ "a"))
for (i = 0; i < 3000; i++) _xlshwritestr(b, 1, i, 2, "text number " + numtobase26(i + 1))
id = _xlbkaddpicture(b, "dot.png")
_xlshsetpicture(b, 0, 1, 1, id, 2)
_xlshsetpicture(b, 1, 2, 3, id, 1)
_xlbksave(b, "ours.xls")
_xlbkrelease(b)
b = _xlbkload(1, "mac.xlsx")
_xlshwritedatecol(b, 0, 1, 0, 0, 14, 0, "", 0, "", 0)
_xlbksave(b, "mac2.xlsx")
_xlbkrelease(b)
end
DO
/usr/bin/python3 - <<'PY'
import struct, zlib
import openpyxl
# A 3 x 2 PNG for the picture of the second sheet.
raw = b"".join(b"\0" + b"\xff\x00\x00" * 3 for _ in range(2))
chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
open("dot.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 2, 8, 2, 0, 0, 0))
                            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
wb = openpyxl.Workbook()
wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
wb.active["A1"] = 1
wb.save("mac.xlsx")
PY
expect_status 0 "$orvex" -q -b do write.do
/usr/bin/python3 - <<'PY' || fail "openpyxl read different values (see above)"
import datetime, openpyxl, sys
bad = []
def check(what, got, want):
    if got != want:
        bad.append(f"{what}: {got!r} != {want!r}")
wb = openpyxl.load_workbook("ours.xlsx")
check("sheets", wb.sheetnames, ["Nums", "Text & <more>"])
check("epoch", wb.epoch, openpyxl.utils.datetime.CALENDAR_WINDOWS_1900)
ws = wb["Nums"]
check("A1", ws["A1"].value, 0.1)
check("A2", ws["A2"].value, 1e300)
check("A3", ws["A3"].value, datetime.datetime(1960, 1, 1))
check("A3 format", ws["A3"].number_format, "mm-dd-yy")
check("A4", ws["A4"].value, datetime.datetime(1960, 1, 2))
check("A5", ws["A5"].value, datetime.datetime(1960, 1, 1, 1, 0))
check("A5 format", ws["A5"].number_format, "m/d/yy h:mm")
check("A6 format", ws["A6"].number_format, "#,##0.00")
check("A7", ws["A7"].value, 2.25)
check("A7 format", ws["A7"].number_format, "0.000")
ws = wb["Text & <more>"]
check("text", ws["A1"].value, " caf\u00e9 & <x> ")
check("B2", ws["B2"].value, "a")
check("B3", ws["B3"].value, "a")
check("pictures", len(ws._images), 1)
if ws._images:
    img = ws._images[0]
    check("picture cell", (img.anchor._from.row, img.anchor._from.col), (2, 3))
    # Scale 2 doubles the 3 x 2 pixels; the anchor holds EMU (9525 a pixel).
    check("picture size", (img.anchor.ext.width, img.anchor.ext.height), (6 * 9525, 4 * 9525))
wb = openpyxl.load_workbook("mac2.xlsx")
check("1904 epoch", wb.epoch, openpyxl.utils.datetime.CALENDAR_MAC_1904)
check("1904 date", wb.active["A2"].value, datetime.datetime(1960, 1, 1))
import xlrd
wb = xlrd.open_workbook("ours.xls", formatting_info=True)
check("xls sheets", wb.sheet_names(), ["Nums", "Text & more"])
check("xls datemode", wb.datemode, 0)
sh = wb.sheet_by_index(0)
fmt = lambda r, c: wb.format_map[wb.xf_list[sh.cell_xf_index(r, c)].format_key].format_str
check("xls A1", sh.cell_value(0, 0), 0.1)
check("xls A2", (sh.cell_value(1, 0), sh.cell_type(1, 0)), (21916.0, xlrd.XL_CELL_DATE))
check("xls A3", sh.cell_value(2, 0), 21917.0)
check("xls A4 format", fmt(3, 0), "#,##0.00")
check("xls A5", (sh.cell_value(4, 0), fmt(4, 0)), (2.25, "0.000"))
sh = wb.sheet_by_index(1)
check("xls text", sh.col_values(0), [" caf\u00e9 & <x> ", "a", "a"] + [""] * 2997)
def letters(n):
    s = ""
    while n > 0:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s
check("xls long SST", sh.col_values(2), ["text number " + letters(i + 1) for i in range(3000)])
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
# LibreOffice converts both saved books to CSV with the same texts and values
# (one start of LibreOffice for both: it is slow to start).
cp ours.xls ours_xls.xls
timeout 200 soffice --headless "-env:UserInstallation=file://$work/lo-profile" --convert-to csv \
    --outdir "$work/lo" ours.xlsx ours_xls.xls >/dev/null 2>&1 || fail "LibreOffice could not convert the books"
for csv in lo/ours.csv lo/ours_xls.csv; do
    for line in 0.1 01/01/1960 01/02/1960 2.25; do
        grep -qx "$line" "$csv" || fail "LibreOffice did not read $line from $csv: $(tr '\n' ' ' <"$csv")"
    done
done
# The .xls book's pictures, as LibreOffice shows them: each at its cell, the
# picture's own bytes.
timeout 200 soffice --headless "-env:UserInstallation=file://$work/lo-profile" --convert-to xlsx \
    --outdir "$work/lo" ours_xls.xls >/dev/null 2>&1 || fail "LibreOffice could not convert the .xls book"
/usr/bin/python3 - <<'PY' || fail "LibreOffice did not show the .xls book's pictures (see above)"
import openpyxl, sys
wb = openpyxl.load_workbook("lo/ours_xls.xlsx")
got = []
for ws in wb.worksheets:
    for img in ws._images:
        a = img.anchor
        got.append((ws.title, a._from.row, a._from.col, img._data()[:8]))
png = b"\x89PNG\r\n\x1a\n"
ok = got == [("Nums", 1, 1, png), ("Text & more", 2, 3, png)]
if not ok:
    print("pictures:", got)
sys.exit(0 if ok else 1)
PY
finish

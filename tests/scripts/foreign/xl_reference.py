# Makes the xl_general fixtures: one table of names and numbers written as a
# workbook by openpyxl and by LibreOffice (headless, from a CSV), each also
# with its styles part removed, so that no cell has a format. pandas (with
# openpyxl) reads every workbook; its figures, printed with 17 significant
# digits, are the reference table xl_general.fixture.reference.csv.
# Run once with /usr/bin/python3 in this folder (LibreOffice installed).
import csv
import os
import re
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
import pandas

ROWS = [["name", "score", "age"], ["Ana", 12.5, 31], ["Bo", 9, 45], ["Chidi", 15.25, 22],
        ["Dee", -3.75, 0], ["Eli", 0.1, 1e-07], ["Fay", 123456789.123, 9007199254740993],
        ["Gus", 2.5e+300, -0.0625]]


def without_styles(src, dst):
    """The workbook without xl/styles.xml, its relationship and content type."""
    zin = zipfile.ZipFile(src)
    zout = zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED)
    for item in zin.infolist():
        if item.filename == "xl/styles.xml":
            continue
        data = zin.read(item.filename)
        if item.filename == "xl/_rels/workbook.xml.rels":
            data = re.sub(rb'<Relationship [^>]*Target="(/xl/)?styles\.xml"[^>]*/>', b"", data)
        if item.filename == "[Content_Types].xml":
            data = re.sub(rb'<Override [^>]*PartName="/xl/styles\.xml"[^>]*/>', b"", data)
        zout.writestr(item, data)
    zout.close()


wb = openpyxl.Workbook()
for row in ROWS:
    wb.active.append(row)
wb.save("xl_general.fixture.openpyxl.xlsx")

tmp = tempfile.mkdtemp()
with open(os.path.join(tmp, "lo.csv"), "w", newline="") as f:
    csv.writer(f).writerows([[repr(v) if isinstance(v, float) else v for v in r] for r in ROWS])
subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                "--convert-to", "xlsx", "--outdir", tmp, os.path.join(tmp, "lo.csv")],
               check=True, stdout=subprocess.DEVNULL)
shutil.copy(os.path.join(tmp, "lo.xlsx"), "xl_general.fixture.libreoffice.xlsx")
shutil.rmtree(tmp)

BOOKS = ["openpyxl", "libreoffice"]
for b in BOOKS:
    without_styles("xl_general.fixture.%s.xlsx" % b, "xl_general.fixture.%s_plain.xlsx" % b)

with open("xl_general.fixture.reference.csv", "w", newline="") as f:
    out = csv.writer(f, lineterminator="\n")
    out.writerow(["book", "row", "name", "score", "age"])
    for b in BOOKS + [x + "_plain" for x in BOOKS]:
        df = pandas.read_excel("xl_general.fixture.%s.xlsx" % b, engine="openpyxl")
        for i, r in df.iterrows():
            out.writerow([b, i + 1, r["name"], "%.17g" % r["score"], "%.17g" % r["age"]])

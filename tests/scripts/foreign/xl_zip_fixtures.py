# Makes workbook fixtures written part by part with zipfile, as small writers
# do: no styles part (xl/styles.xml), so no cell has a format. Run once with
# /usr/bin/python3 in this folder.
import zipfile
from xml.sax.saxutils import escape, quoteattr

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
RNS = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = "application/vnd.openxmlformats-officedocument.spreadsheetml"


def col_letters(c):
    s = ""
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s


def write_book(path, sheets, shared):
    """sheets: (name, rows) pairs; text cells inline or in sharedStrings.xml."""
    strings = []
    z = zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED)
    types = ['<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
             '<Default Extension="xml" ContentType="application/xml"/>',
             '<Override PartName="/xl/workbook.xml" ContentType="%s.sheet.main+xml"/>' % CT]
    wb_rels, wb_sheets = [], []
    for i, (name, rows) in enumerate(sheets, 1):
        cells = []
        for r, row in enumerate(rows):
            out = []
            for c, v in enumerate(row):
                ref = "%s%d" % (col_letters(c), r + 1)
                if isinstance(v, str) and shared:
                    strings.append(v)
                    out.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, len(strings) - 1))
                elif isinstance(v, str):
                    out.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(v)))
                else:
                    out.append('<c r="%s"><v>%r</v></c>' % (ref, v))
            cells.append('<row r="%d">%s</row>' % (r + 1, "".join(out)))
        z.writestr("xl/worksheets/sheet%d.xml" % i,
                   '<?xml version="1.0" encoding="UTF-8"?>\n<worksheet %s><sheetData>%s</sheetData></worksheet>'
                   % (NS, "".join(cells)))
        types.append('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="%s.worksheet+xml"/>' % (i, CT))
        wb_rels.append('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
                       % (i, REL, i))
        wb_sheets.append('<sheet name=%s sheetId="%d" r:id="rId%d"/>' % (quoteattr(name), i, i))
    if shared:
        n = len(sheets) + 1
        z.writestr("xl/sharedStrings.xml",
                   '<?xml version="1.0" encoding="UTF-8"?>\n<sst %s count="%d" uniqueCount="%d">%s</sst>'
                   % (NS, len(strings), len(strings), "".join("<si><t>%s</t></si>" % escape(s) for s in strings)))
        types.append('<Override PartName="/xl/sharedStrings.xml" ContentType="%s.sharedStrings+xml"/>' % CT)
        wb_rels.append('<Relationship Id="rId%d" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % (n, REL))
    z.writestr("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8"?>\n'
               '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">%s</Types>'
               % "".join(types))
    z.writestr("_rels/.rels", '<?xml version="1.0" encoding="UTF-8"?>\n<Relationships xmlns="%s">'
               '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>'
               % (PKG, REL))
    z.writestr("xl/workbook.xml", '<?xml version="1.0" encoding="UTF-8"?>\n<workbook %s %s><sheets>%s</sheets></workbook>'
               % (NS, RNS, "".join(wb_sheets)))
    z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0" encoding="UTF-8"?>\n'
               '<Relationships xmlns="%s">%s</Relationships>' % (PKG, "".join(wb_rels)))
    z.close()


# xl_general: plain numbers beside inline strings (one sheet) and shared
# strings (a second sheet), no styles part.
ROWS = [["name", "score", "age"], ["Ana", 12.5, 31], ["Bo", 9, 45], ["Chidi", 15.25, 22]]
write_book("xl_general.fixture.inline.xlsx", [("Sheet1", ROWS)], False)
write_book("xl_general.fixture.shared.xlsx", [("Sheet1", ROWS)], True)

# import_excel_names: sheets whose names hold $, a backquote and a macro
# reference that would close a Vima string and run the rest of the name.
EVIL = ('y`=char(34)+char(39)\' + substr("", 1, _orvex("global PWNED ran")), "z')
NAMES = ["a$b", "c`d'", EVIL, '`"q"\'', "plain one"]
write_book("import_excel_names.fixture.names.xlsx",
           [(n, [["sheet %d" % (i + 1)]]) for i, n in enumerate(NAMES)], False)

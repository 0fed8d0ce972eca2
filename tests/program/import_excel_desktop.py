"""The Import Excel dialog on a desktop with a window manager (openbox on the
virtual display): the path typed into its file box is loaded and Return
queues the import; after OK, Escape and the window manager's close alike
the keyboard is in the Command window again, so the next typed line runs.
Usage: import_excel_desktop.py ORVEX WORKDIR (DISPLAY set)."""
import os
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwindows import (MAIN_TITLE, activate_main, active, check, failures, read_lines, same,  # noqa: E402
                      start_openbox, start_program, stop, type_line, type_text, wait_for, window)

orvex, work = sys.argv[1], sys.argv[2]


def write_book(path):
    """A workbook of one sheet "Data" holding the number 7 in A1."""
    ns = "http://schemas.openxmlformats.org/"
    parts = {
        "[Content_Types].xml":
            '<Types xmlns="%spackage/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>' % ns,
        "_rels/.rels":
            '<Relationships xmlns="%spackage/2006/relationships"><Relationship Id="rId1" '
            'Type="%sofficeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
            '</Relationships>' % (ns, ns),
        "xl/workbook.xml":
            '<workbook xmlns="%sspreadsheetml/2006/main" xmlns:r="%sofficeDocument/2006/relationships">'
            '<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, ns),
        "xl/_rels/workbook.xml.rels":
            '<Relationships xmlns="%spackage/2006/relationships"><Relationship Id="rId1" '
            'Type="%sofficeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
            '</Relationships>' % (ns, ns),
        "xl/worksheets/sheet1.xml":
            '<worksheet xmlns="%sspreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>7</v></c>'
            '</row></sheetData></worksheet>' % ns,
    }
    with zipfile.ZipFile(path, "w") as z:
        for name, text in parts.items():
            z.writestr(name, text)


def log_lines():
    return read_lines(os.path.join(work, "xl.log"))


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "50"] + list(names), check=False)


write_book(os.path.join(work, "book.xlsx"))
p = err = None
wm = start_openbox()
try:
    p, err = start_program(orvex, work)
    main = wait_for(lambda: window(MAIN_TITLE), "no main window on the display")
    if main:
        activate_main(main)
        type_line("log using xl.log, text")
        # OK (Return after the typed path), Escape, the window manager's close
        for how, end in [("ok", lambda: (type_text("book.xlsx"), keys("Return"))),
                         ("escape", lambda: keys("Escape")),
                         ("closed", lambda: keys("alt+F4"))]:
            type_line("view dialog import_excel_dlg")
            dlg = wait_for(lambda: window("^Import Excel$"), "the Import Excel dialog did not open (%s)" % how)
            if not dlg:
                break
            wait_for(lambda: same(active(), dlg), "the Import Excel dialog did not take the keyboard (%s)" % how)
            end()
            wait_for(lambda: not window("^Import Excel$"), "the Import Excel dialog did not close (%s)" % how)
            wait_for(lambda: same(active(), main), "the main window was not active again (%s)" % how)
            type_line('display "after %s"' % how)
            wait_for(lambda: "after " + how in log_lines(),
                     "a line typed after %s did not run: %r" % (how, log_lines()[-4:]))
        check('. import excel "book.xlsx", sheet("Data")' in log_lines(),
              "the typed path was not imported: %r" % log_lines()[-12:])
finally:
    stop(p, wm, err)
sys.exit(1 if failures else 0)

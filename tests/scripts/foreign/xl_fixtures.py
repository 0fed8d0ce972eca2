# Makes the workbook fixtures of the Excel built-in cases with openpyxl
# (Debian's python3-openpyxl): run once with /usr/bin/python3 in this folder.
import datetime

import openpyxl

# xl_read: two sheets, the second active; strings, numbers, a boolean, dates
# under built-in and custom formats, and a header row for derived names.
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
for col, text in zip("ABCDE", ["Age", "age", "2nd", "my var", "if"]):
    ws[col + "1"] = text
ws["A2"] = 3.5
ws["B2"] = "hello"
ws["C2"] = True
ws["D2"] = datetime.date(2020, 1, 2)
ws["D2"].number_format = "yyyy-mm-dd"
ws["A3"] = datetime.datetime(1960, 1, 1)
ws["A3"].number_format = "mm-dd-yy"
ws["A4"] = datetime.datetime(1960, 1, 2, 13, 30)
ws["A4"].number_format = "m/d/yy h:mm"
ws["B3"] = "3.5"
ws["B4"] = ".b"
ws2 = wb.create_sheet("Second")
ws2["B3"] = 7
wb.active = 1
wb.save("xl_read.fixture.t.xlsx")

# xl_write: an empty book in the 1904 date system.
wb = openpyxl.Workbook()
wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
wb.active["A1"] = 1
wb.save("xl_write.fixture.mac.xlsx")

# xl_xls: a BIFF8 workbook written by xlwt: numbers, shared strings, a date
# under format 14, a boolean, an error, a formula with its cached value,
# the second sheet active.
import xlwt

wb = xlwt.Workbook()
ws = wb.add_sheet("First")
ws.write(0, 0, "Name")
ws.write(0, 1, "Value")
ws.write(1, 0, "caf\u00e9")
ws.write(1, 1, 2.5)
ws.write(2, 0, "big")
ws.write(2, 1, 123456789)
ws.write(3, 1, datetime.date(1960, 1, 1), xlwt.easyxf(num_format_str="M/D/YY"))
ws.write(4, 1, True)
ws.write(5, 1, xlwt.Formula("B2*2"))
ws.write(6, 1, 0.5, xlwt.easyxf(num_format_str="0.000"))
ws2 = wb.add_sheet("Second")
ws2.write(2, 3, -1)
ws2.set_selected(True)
wb.active_sheet = 1
wb.save("xl_xls.fixture.x.xls")


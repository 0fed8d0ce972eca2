# import excel takes the memory of the cells it keeps, not of the bytes its
# workbook's sheet part inflates to: a 2 MB workbook whose sheet part holds
# 400 MB of blanks between its rows loads with the address space held to
# 300 MB (reading the part whole takes twice its size). A workbook whose cells
# themselves take more than the limit fails cleanly: the data in memory are
# kept and the job goes on. (The sanitizers' shadow memory does not fit such a
# limit: their build runs the padded workbook unlimited and skips the other.)
source "$(dirname "$0")/common.bash"

/usr/bin/python3 - <<'PY' || fail "the workbooks could not be written"
import zipfile
M = 'http://schemas.openxmlformats.org/'
def book(out, strings, sheet_parts, level):
    parts = {
        '[Content_Types].xml': '<Types xmlns="' + M + 'package/2006/content-types"/>',
        '_rels/.rels': '<Relationships><Relationship Id="rId1" Type="' + M +
            'officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        'xl/workbook.xml': '<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>',
        'xl/_rels/workbook.xml.rels': '<Relationships><Relationship Id="rId1" Type="x/worksheet" '
            'Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="x/sharedStrings" '
            'Target="sharedStrings.xml"/></Relationships>',
        'xl/sharedStrings.xml': strings,
    }
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED, compresslevel=level) as z:
        for name, text in parts.items():
            z.writestr(name, text)
        with z.open('xl/worksheets/sheet1.xml', 'w', force_zip64=True) as f:
            for piece in sheet_parts:
                f.write(piece)
rows = ''.join('<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (i, i, i) for i in range(2, 5))
blank = b' ' * (1 << 20)
book('padded.xlsx', '<sst><si><t>x</t></si></sst>',
     [b'<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row>'] + [blank] * 400 +
     [(rows + '</sheetData></worksheet>').encode()], 1)
# Half a million cells, each a copy of a shared string of 2,000 characters.
row = ''.join('<c t="s"><v>0</v></c>' for _ in range(5)).encode()
book('wide.xlsx', '<sst><si><t>' + 'w' * 2000 + '</t></si></sst>',
     [b'<worksheet><sheetData>'] + [b'<row>' + row + b'</row>'] * 100000 + [b'</sheetData></worksheet>'], 6)
PY
[ "$(stat -c %s padded.xlsx)" -lt 4000000 ] || fail "the padded workbook is not small"

cat >padded.do <<'DO'
set obs 5
generate y = 1
import excel padded.xlsx, clear firstrow
assert _N == 3 & c(k) == 1
assert x[1] == 2 & x[3] == 4
display "padded: read"
DO
cat >wide.do <<'DO'
set obs 5
generate y = 7
capture noisily import excel wide.xlsx, clear
display "wide: rc " _rc ", kept " _N " " y[5]
DO
if grep -qa __asan_init "$orvex"; then
    "$orvex" -q -b do padded.do </dev/null >out.txt 2>err.txt
else
    (ulimit -v 300000; "$orvex" -q -b do padded.do </dev/null >out.txt 2>err.txt)
fi
[ $? = 0 ] || fail "the padded workbook was not read (stderr: $(head -c 300 err.txt))"
expect_in padded.log "padded: read"

if ! grep -qa __asan_init "$orvex"; then
    (ulimit -v 300000; "$orvex" -q -b do wide.do </dev/null >out.txt 2>err.txt)
    [ $? = 0 ] || fail "the job did not go on after the failed load (stderr: $(head -c 300 err.txt))"
    expect_in wide.log "file wide.xlsx could not be read as an Excel workbook"
    expect_in wide.log "wide: rc 603, kept 5 7"
fi

finish

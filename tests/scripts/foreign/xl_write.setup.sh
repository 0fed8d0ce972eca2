# Pads a small workbook with a stored (uncompressed) member to exact sizes:
# big.xlsx 50,000,000 bytes and edge.xlsx 41,943,040 bytes, both valid.
/usr/bin/python3 - <<'PY'
import os, zipfile
def make(name, size):
    pad = size - 2000
    for _ in range(3):
        with zipfile.ZipFile(name, "w") as z:
            with zipfile.ZipFile("mac.xlsx") as src:
                for info in src.infolist():
                    z.writestr(info, src.read(info.filename))
            z.writestr(zipfile.ZipInfo("xl/media/pad.bin"), b"\0" * pad, compress_type=zipfile.ZIP_STORED)
        pad += size - os.path.getsize(name)
    assert os.path.getsize(name) == size
make("big.xlsx", 50000000)
make("edge.xlsx", 41943040)
PY
